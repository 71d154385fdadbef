/*
 * Turns each enabled text into a draw item, laying out glyphs only when needed; OnEnable and
 * OnDisable keep the shared list that enabledTexts copies.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/EnabledList.h"

namespace lurk {
std::vector<TextMesh*> TextMesh::enabledTexts() { return EnabledList<TextMesh>::Shared().items(); }
void TextMesh::OnEnable() { EnabledList<TextMesh>::Shared().Add(this); }
void TextMesh::OnDisable() { EnabledList<TextMesh>::Shared().Remove(this); }

void TextMesh::ItemInto(TextItem& item) {
  if (!_atlas) _atlas = FontAtlas::Default();
  TextMeshStyle style{characterSize, fontSize, lineSpacing, anchor, alignment};
  // The flag forces the first layout even when text and style equal their defaults. Color isn't
  // compared, as it goes straight into the item.
  if (_atlas && (!_laidOut || text != _laidOutText || style != _laidOutStyle)) {
    _glyphs = _atlas->Layout(text, style);
    _laidOutText = text;
    _laidOutStyle = style;
    _laidOut = true;
  }
  item.model = transform().localToWorldMatrix();
  item.glyphs.assign(_glyphs.begin(), _glyphs.end());
  item.color = color;
  item.atlas = _atlas ? _atlas->texture().get() : nullptr;
}

}  // namespace lurk
