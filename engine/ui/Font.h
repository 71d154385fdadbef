#pragma once
// A font face loaded from a TrueType/OpenType file (or one face of a collection). Metrics are
// in font units so text can be measured at any size without rasterising; glyphs are
// rasterised to 8-bit coverage on demand. FreeType stays inside Font.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lurk {

struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // pixels from the pen position to the bitmap's left edge
  int top = 0;   // pixels from the baseline up to the bitmap's top edge
  std::vector<std::uint8_t> pixels;  // width * height coverage values, rows top to bottom
};

class Font {
 public:
  // Null (with `error` filled) when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path, int faceIndex, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& familyName() const { return _familyName; }
  std::uint32_t id() const { return _id; }  // unique per loaded face, for cache keys
  int unitsPerEm() const { return _unitsPerEm; }
  int ascender() const { return _ascender; }    // font units above the baseline
  int descender() const { return _descender; }  // font units below the baseline (negative)
  int lineHeight() const { return _lineHeight; }
  bool hasKerning() const { return _hasKerning; }

  std::uint32_t GlyphIndex(char32_t codePoint) const;  // 0 when the font lacks the character
  int Advance(std::uint32_t glyph) const;              // font units, cached
  int Kerning(std::uint32_t left, std::uint32_t right) const;  // font units, 0 without a table
  // False when FreeType cannot render the glyph; an empty bitmap (a space) is a success.
  bool Rasterize(std::uint32_t glyph, int pixelSize, GlyphBitmap& out) const;

 private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> _impl;
  std::string _familyName;
  std::uint32_t _id = 0;
  int _unitsPerEm = 1;
  int _ascender = 0;
  int _descender = 0;
  int _lineHeight = 0;
  bool _hasKerning = false;
  mutable std::vector<std::int32_t> _advances;  // -1 = not measured yet
};

}  // namespace lurk
