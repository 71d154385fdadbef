#pragma once
// Rasterised glyphs packed into one coverage texture (1 channel) that grows on demand. A
// glyph's rectangle never moves while the atlas grows; only when the largest atlas is full is
// everything dropped and `generation` changes, telling cached text to look its glyphs up again.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"

namespace lurk {

struct AtlasGlyph {
  int x = 0, y = 0;           // top-left texel in the atlas
  int width = 0, height = 0;  // 0 for blank glyphs (spaces)
  int left = 0, top = 0;      // bitmap offset from the pen position and baseline (y up)
};

class GlyphAtlas {
 public:
  static constexpr int INITIAL_SIZE = 256;
  static constexpr int MAX_SIZE = 4096;
  static constexpr int MAX_PIXEL_SIZE = 256;  // larger text is rasterised at this size

  explicit GlyphAtlas(int initialSize = INITIAL_SIZE, int maxSize = MAX_SIZE);

  const AtlasGlyph& Get(const Font& font, std::uint32_t glyph, int pixelSize);
  bool Contains(const Font& font, std::uint32_t glyph, int pixelSize) const;

  const UiTexture& texture() const { return _texture; }
  std::uint32_t generation() const { return _generation; }
  std::size_t glyphCount() const { return _glyphs.size(); }

 private:
  struct Shelf {
    int y = 0, height = 0, cursor = 0;
  };
  static std::uint64_t Key(const Font& font, std::uint32_t glyph, int pixelSize);
  bool Place(int width, int height, int& x, int& y);
  void Grow();
  void Reset();

  UiTexture _texture;
  int _maxSize;
  int _initialSize;
  std::vector<Shelf> _shelves;
  std::unordered_map<std::uint64_t, AtlasGlyph> _glyphs;
  std::uint32_t _generation = 0;
  GlyphBitmap _scratch;
};

}  // namespace lurk
