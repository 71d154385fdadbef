#pragma once
// Text in the world, in its object's X-Y plane, read from the side its forward points away
// from (a camera looking along the object's forward sees it the right way round).
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/RenderFrame.h"

namespace lurk {

class TextMesh : public Behaviour {
 public:
  std::string text;
  Color color = Color::White();
  float characterSize = 1.0f;
  int fontSize = 13;
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;

  static std::vector<TextMesh*> enabledTexts();
  // The glyphs as drawn this frame (laid out again only when the text or style changed), into
  // `item`, whose storage is reused from frame to frame.
  void ItemInto(TextItem& item);

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<FontAtlas> _atlas;
  std::string _laidOutText;
  TextMeshStyle _laidOutStyle;
  std::vector<GlyphQuad> _glyphs;
  bool _laidOut = false;
};

}  // namespace lurk
