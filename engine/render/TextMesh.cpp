#include "engine/render/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/EnabledList.h"

namespace lurk {
std::vector<TextMesh*> TextMesh::enabledTexts() { return EnabledList<TextMesh>::Shared().items(); }
void TextMesh::OnEnable() { EnabledList<TextMesh>::Shared().Add(this); }
void TextMesh::OnDisable() { EnabledList<TextMesh>::Shared().Remove(this); }

TextItem TextMesh::Item() {
  if (!_atlas) _atlas = FontAtlas::Default();
  TextMeshStyle style{characterSize, fontSize, lineSpacing, anchor, alignment};
  if (_atlas && (!_laidOut || text != _laidOutText || style != _laidOutStyle)) {
    _glyphs = _atlas->Layout(text, style);
    _laidOutText = text;
    _laidOutStyle = style;
    _laidOut = true;
  }
  TextItem item;
  item.model = transform().localToWorldMatrix();
  item.glyphs = _glyphs;
  item.color = color;
  item.atlas = _atlas ? _atlas->texture().get() : nullptr;
  return item;
}

}  // namespace lurk
