#pragma once
// A glyph atlas for 3D text, baked once from a TrueType font (Latin, Latin-1 and Cyrillic),
// and the layout of a string into glyph quads in the text's own plane.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextAnchor.h"

namespace lurk {

enum class TextAlignment { Left, Center, Right };

struct TextMeshStyle {
  float characterSize = 1.0f;
  int fontSize = 13;  // a line is fontSize * characterSize / 10 world units high
  float lineSpacing = 1.0f;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;

  bool operator==(const TextMeshStyle&) const = default;
};

class FontAtlas {
 public:
  // Null with a message when the font file cannot be read or baked.
  static std::shared_ptr<FontAtlas> Load(const std::string& fontPath, std::string& error);
  // DejaVu Sans from the system's fonts, loaded on first use; null when it is missing.
  static std::shared_ptr<FontAtlas> Default();

  const std::shared_ptr<Texture>& texture() const { return _texture; }
  bool HasGlyph(char32_t codepoint) const { return _glyphs.count(codepoint) != 0; }
  // Glyph quads of UTF-8 text; characters the atlas lacks are skipped, malformed bytes too.
  std::vector<GlyphQuad> Layout(const std::string& utf8, const TextMeshStyle& style) const;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // pixels relative to the pen on the baseline, y down
    float u0, v0, u1, v1;
    float advance;
  };
  std::shared_ptr<Texture> _texture;
  std::unordered_map<char32_t, Glyph> _glyphs;
  float _pixelHeight = 0.0f;
  float _ascent = 0.0f;
  float _lineGap = 0.0f;
};

}  // namespace lurk
