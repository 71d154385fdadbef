/*
 * Caches rendered glyphs in one texture, packed left to right on horizontal shelves. Get returns a
 * cached entry or rasterises into a scratch bitmap, finds room, growing the texture if needed, and
 * copies the pixels in. The texture version rises whenever the pixels change, while the generation
 * rises only when Reset discards existing rectangles.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace lurk {

namespace {

constexpr int PADDING = 1;  // empty texels between glyphs so bilinear filtering never bleeds

}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : _maxSize(std::max(maxSize, 16)), _initialSize(std::clamp(initialSize, 16, _maxSize)) {
  _texture.channels = 1;
  Reset();
}

void GlyphAtlas::Reset() {
  _texture.width = _initialSize;
  _texture.height = _initialSize;
  _texture.pixels.assign(static_cast<std::size_t>(_initialSize) * _initialSize, 0);
  ++_texture.version;
  _shelves.clear();
  _glyphs.clear();
  ++_generation;
}

std::uint64_t GlyphAtlas::Key(const Font& font, std::uint32_t glyph, int pixelSize) {
  // The font id fills the top 16 bits, the size the next 16 and the glyph the low 32: id 2, size
  // 20, glyph 5 give 0x0002001400000005.
  return (static_cast<std::uint64_t>(font.id() & 0xFFFF) << 48) |
         (static_cast<std::uint64_t>(pixelSize & 0xFFFF) << 32) | glyph;
}

bool GlyphAtlas::Contains(const Font& font, std::uint32_t glyph, int pixelSize) const {
  // The size is clamped just as in Get, otherwise oversized text would look under a key that is
  // never stored.
  return _glyphs.count(Key(font, glyph, std::clamp(pixelSize, 1, MAX_PIXEL_SIZE))) != 0;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  const int w = width + PADDING;
  const int h = height + PADDING;
  Shelf* best = nullptr;
  // Takes the lowest shelf that is tall enough and has width left, to waste little height. A 10x12
  // glyph needs 11x13 with padding, so of shelves 13 and 20 high it goes on the first.
  for (Shelf& shelf : _shelves) {
    if (shelf.height >= h && shelf.cursor + w <= _texture.width &&
        (best == nullptr || shelf.height < best->height)) {
      best = &shelf;
    }
  }
  if (best == nullptr) {
    const int top = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
    if (top + h > _texture.height || w > _texture.width) {
      return false;
    }
    _shelves.push_back(Shelf{top, h, 0});
    best = &_shelves.back();
  }
  x = best->cursor;
  y = best->y;
  best->cursor += w;
  return true;
}

void GlyphAtlas::Grow() {
  // Doubling keeps every texel where it was: old rows are copied into the top-left corner.
  const int oldWidth = _texture.width;
  const int oldHeight = _texture.height;
  // Width doubles first, then height: 256x256 becomes 512x256, then 512x512. Shelves keep their
  // positions and simply gain room to the right or below.
  const int newWidth = oldWidth <= oldHeight ? oldWidth * 2 : oldWidth;
  const int newHeight = oldWidth <= oldHeight ? oldHeight : oldHeight * 2;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(newWidth) * newHeight, 0);
  for (int row = 0; row < oldHeight; ++row) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(row) * newWidth,
                _texture.pixels.data() + static_cast<std::size_t>(row) * oldWidth,
                static_cast<std::size_t>(oldWidth));
  }
  _texture.pixels = std::move(pixels);
  _texture.width = newWidth;
  _texture.height = newHeight;
  ++_texture.version;
}

const AtlasGlyph& GlyphAtlas::Get(const Font& font, std::uint32_t glyph, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, MAX_PIXEL_SIZE);
  const std::uint64_t key = Key(font, glyph, pixelSize);
  if (auto found = _glyphs.find(key); found != _glyphs.end()) {
    return found->second;
  }
  AtlasGlyph entry;
  if (font.Rasterize(glyph, pixelSize, _scratch) && _scratch.width > 0 && _scratch.height > 0) {
    int x = 0;
    int y = 0;
    bool placed = Place(_scratch.width, _scratch.height, x, y);
    while (!placed && (_texture.width < _maxSize || _texture.height < _maxSize)) {
      Grow();
      placed = Place(_scratch.width, _scratch.height, x, y);
    }
    if (!placed) {
      // Every earlier rectangle is void from here on, including references returned by previous
      // Get calls.
      Reset();
      placed = Place(_scratch.width, _scratch.height, x, y);
    }
    if (placed) {
      entry = AtlasGlyph{x, y, _scratch.width, _scratch.height, _scratch.left, _scratch.top};
      for (int row = 0; row < _scratch.height; ++row) {
        std::memcpy(_texture.pixels.data() + static_cast<std::size_t>(y + row) * _texture.width + x,
                    _scratch.pixels.data() + static_cast<std::size_t>(row) * _scratch.width,
                    static_cast<std::size_t>(_scratch.width));
      }
      ++_texture.version;
    }
  }
  // Inserted last because Reset clears the map. Blank and failed glyphs are stored too, with zero
  // size, so they are not rasterised again.
  return _glyphs.emplace(key, entry).first->second;
}

}  // namespace lurk
