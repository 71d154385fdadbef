/*
 * Wraps one FreeType face. Load opens the file, rejects faces that cannot scale and copies the
 * metrics out in font units. Measuring then works on unscaled values, with advances cached per
 * glyph, while Rasterize sets a pixel size on the face and copies the rendered bitmap into the
 * caller's buffer. Because that size and FreeType's glyph slot belong to the face, const calls
 * still change shared state.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstring>

namespace lurk {

namespace {

// One FreeType library for every face; each face keeps it alive through the shared pointer.
std::shared_ptr<FT_LibraryRec_> SharedLibrary(std::string& error) {
  // A weak pointer lets the library close with the last face that holds it; a later load then
  // finds the lock empty and starts a new one.
  static std::weak_ptr<FT_LibraryRec_> current;
  if (auto library = current.lock()) {
    return library;
  }
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) {
    error = "FreeType could not start";
    return nullptr;
  }
  std::shared_ptr<FT_LibraryRec_> library(raw, [](FT_Library l) { FT_Done_FreeType(l); });
  current = library;
  return library;
}

std::uint32_t NextFontId() {
  static std::uint32_t next = 0;
  return ++next;
}

}  // namespace

struct Font::Impl {
  std::shared_ptr<FT_LibraryRec_> library;
  FT_Face face = nullptr;
  int currentPixelSize = 0;
  // The destructor body runs before the members are destroyed, so the face is closed while the
  // library it came from is still held.
  ~Impl() {
    if (face != nullptr) {
      FT_Done_Face(face);
    }
  }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, int faceIndex, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->library = SharedLibrary(error);
  if (!impl->library) {
    return nullptr;
  }
  if (FT_New_Face(impl->library.get(), path.c_str(), faceIndex, &impl->face) != 0) {
    impl->face = nullptr;
    error = path + ": not a readable font file (face " + std::to_string(faceIndex) + ")";
    return nullptr;
  }
  FT_Face face = impl->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = path + ": only scalable fonts are supported";
    return nullptr;
  }
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  std::unique_ptr<Font> font(new Font(std::move(impl)));
  font->_familyName = face->family_name != nullptr ? face->family_name : path;
  font->_id = NextFontId();
  font->_unitsPerEm = face->units_per_EM;
  font->_ascender = face->ascender;
  font->_descender = face->descender;
  // The descender is negative, so subtracting it adds its depth: 900 and -200 give a line height
  // of 1100.
  font->_lineHeight = face->height > 0 ? face->height : face->ascender - face->descender;
  font->_hasKerning = FT_HAS_KERNING(face);
  font->_advances.assign(static_cast<std::size_t>(face->num_glyphs), -1);
  return font;
}

std::uint32_t Font::GlyphIndex(char32_t codePoint) const {
  return FT_Get_Char_Index(_impl->face, codePoint);
}

int Font::Advance(std::uint32_t glyph) const {
  if (glyph >= _advances.size()) {
    return 0;
  }
  std::int32_t& cached = _advances[glyph];
  // A failed lookup is stored as 0, not left at -1, so it is not tried again on each call.
  if (cached < 0) {
    FT_Fixed advance = 0;
    cached = FT_Get_Advance(_impl->face, glyph, FT_LOAD_NO_SCALE, &advance) == 0
                 ? static_cast<std::int32_t>(advance)
                 : 0;
  }
  return cached;
}

int Font::Kerning(std::uint32_t left, std::uint32_t right) const {
  // Glyph 0 stands for a missing character, so no pair containing it is kerned.
  if (!_hasKerning || left == 0 || right == 0) {
    return 0;
  }
  FT_Vector delta{};
  if (FT_Get_Kerning(_impl->face, left, right, FT_KERNING_UNSCALED, &delta) != 0) {
    return 0;
  }
  return static_cast<int>(delta.x);
}

bool Font::Rasterize(std::uint32_t glyph, int pixelSize, GlyphBitmap& out) const {
  FT_Face face = _impl->face;
  if (pixelSize <= 0) {
    return false;
  }
  // The size persists on the face between calls, so it is set again only when it differs.
  // currentPixelSize is updated after success, so a failed change is retried next time.
  if (_impl->currentPixelSize != pixelSize) {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
      return false;
    }
    _impl->currentPixelSize = pixelSize;
  }
  // Light hinting keeps horizontal positions linear, so the bitmaps match the unhinted
  // advances the layout measures with.
  if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
    return false;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // The pixel format matters only when there are pixels: an empty bitmap passes in any mode and
  // leaves out.pixels empty.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0 && bitmap.width > 0) {
    return false;
  }
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int row = 0; row < out.height; ++row) {
    const int pitch = bitmap.pitch;
    // Rows may be padded or stored bottom-up, so each is located through the pitch and just width
    // bytes are copied. With 3 rows and a pitch of -8, row 0 is read from offset 16 and row 2 from
    // offset 0.
    const unsigned char* source =
        pitch >= 0 ? bitmap.buffer + row * pitch : bitmap.buffer + (out.height - 1 - row) * -pitch;
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(row) * out.width, source,
                static_cast<std::size_t>(out.width));
  }
  return true;
}

}  // namespace lurk
