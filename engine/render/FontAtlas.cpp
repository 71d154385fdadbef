/*
 * Bakes a font's glyphs into one single-channel texture and lays strings out as quads that sample
 * it. Load packs each character range, records where the glyphs landed and stores the font's line
 * measures. Layout then works in two passes: it places glyphs in atlas pixels line by line, and
 * once the block's size is known it aligns, anchors and scales them to world units.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include "engine/ui/Utf8.h"

namespace lurk {
namespace {

constexpr int ATLAS_SIZE = 512;
constexpr float BAKE_PIXELS = 40.0f;

struct Range {
  int first, count;
};
// First codepoint and count: {32, 95} covers 32 to 126.
constexpr Range RANGES[] = {{32, 95}, {160, 96}, {0x400, 0x60}};

}  // namespace

std::shared_ptr<FontAtlas> FontAtlas::Load(const std::string& fontPath, std::string& error) {
  std::ifstream file(fontPath, std::ios::binary);
  if (!file) {
    error = "cannot read font " + fontPath;
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
    error = "not a TrueType font: " + fontPath;
    return nullptr;
  }
  auto atlas = std::shared_ptr<FontAtlas>(new FontAtlas());
  auto texture = std::make_shared<Texture>();
  texture->name = "font atlas";
  texture->width = texture->height = ATLAS_SIZE;
  texture->channels = 1;
  texture->pixels.assign(static_cast<std::size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
  texture->wrapMode = TextureWrap::Clamp;
  texture->anisoLevel = 0;

  stbtt_pack_context pack;
  // The packer draws straight into this pixel array, so it must not be resized before
  // stbtt_PackEnd.
  if (stbtt_PackBegin(&pack, texture->pixels.data(), ATLAS_SIZE, ATLAS_SIZE, 0, 1, nullptr) == 0) {
    error = "cannot bake font " + fontPath;
    return nullptr;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  for (const Range& r : RANGES) {
    std::vector<stbtt_packedchar> chars(static_cast<std::size_t>(r.count));
    // Glyphs that do not fit are left out (they read as missing).
    stbtt_PackFontRange(&pack, data.data(), 0, BAKE_PIXELS, r.first, r.count, chars.data());
    for (int i = 0; i < r.count; ++i) {
      const stbtt_packedchar& p = chars[static_cast<std::size_t>(i)];
      // The records start zeroed, so one still zero here is taken as not packed.
      if (p.x1 == 0 && p.y1 == 0 && p.xadvance == 0.0f) continue;
      // Index 0 is the font's missing-glyph shape; skipping it keeps HasGlyph false for characters
      // the font lacks.
      if (stbtt_FindGlyphIndex(&info, r.first + i) == 0) continue;
      Glyph g;
      g.x0 = p.xoff;
      g.y0 = p.yoff;
      g.x1 = p.xoff2;
      g.y1 = p.yoff2;
      // The texture is stored top row first and sampled with v = 0 at its bottom.
      g.u0 = static_cast<float>(p.x0) / ATLAS_SIZE;
      g.u1 = static_cast<float>(p.x1) / ATLAS_SIZE;
      // Row 0 is the top, so y0 = 128 of 512 gives v = 0.75.
      g.v0 = 1.0f - static_cast<float>(p.y0) / ATLAS_SIZE;
      g.v1 = 1.0f - static_cast<float>(p.y1) / ATLAS_SIZE;
      g.advance = p.xadvance;
      atlas->_glyphs[static_cast<char32_t>(r.first + i)] = g;
    }
  }
  stbtt_PackEnd(&pack);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  float scale = stbtt_ScaleForPixelHeight(&info, BAKE_PIXELS);
  // Descent is negative below the baseline, so subtracting it adds its depth; with this scale the
  // height comes to BAKE_PIXELS.
  atlas->_pixelHeight = static_cast<float>(ascent - descent) * scale;
  atlas->_ascent = static_cast<float>(ascent) * scale;
  atlas->_lineGap = static_cast<float>(lineGap) * scale;
  texture->version = 1;
  atlas->_texture = texture;
  return atlas;
}

std::shared_ptr<FontAtlas> FontAtlas::Default() {
  // Runs once: a failed load stays null and is not tried again.
  static std::shared_ptr<FontAtlas> atlas = [] {
    std::string error;
    return Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
  }();
  return atlas;
}

std::vector<GlyphQuad> FontAtlas::Layout(const std::string& utf8, const TextMeshStyle& style) const {
  std::vector<GlyphQuad> quads;
  if (_pixelHeight <= 0.0f) return quads;
  // The default style gives 13 * 1 * 0.1 = 1.3 world units, so k is 1.3 / 40 = 0.0325.
  float lineHeightWorld = static_cast<float>(style.fontSize) * style.characterSize * 0.1f;
  float k = lineHeightWorld / _pixelHeight;  // world units per atlas pixel
  float lineAdvance = (_pixelHeight + _lineGap) * style.lineSpacing;

  // Lines first, so each can be aligned by its own width.
  struct Line {
    std::size_t first, count;
    float width;
  };
  std::vector<Line> lines;
  std::vector<GlyphQuad> pixelQuads;
  std::u32string text = DecodeUtf8(utf8);
  // Glyph offsets are relative to the baseline, so the pen starts one ascent below the block's
  // top.
  float penX = 0.0f, penY = _ascent;
  Line line{0, 0, 0.0f};
  for (char32_t c : text) {
    if (c == U'\n') {
      line.width = penX;
      lines.push_back(line);
      // Lines index quads, not characters, since skipped characters add none.
      line = {pixelQuads.size(), 0, 0.0f};
      penX = 0.0f;
      penY += lineAdvance;
      continue;
    }
    auto it = _glyphs.find(c);
    if (it == _glyphs.end()) continue;
    const Glyph& g = it->second;
    pixelQuads.push_back({penX + g.x0, penY + g.y0, penX + g.x1, penY + g.y1, g.u0, g.v0, g.u1, g.v1});
    ++line.count;
    penX += g.advance;
  }
  // The last line has no newline to close it. Pushing it here also means even empty text has one
  // line, so lines.size() - 1 below cannot wrap round.
  line.width = penX;
  lines.push_back(line);
  float blockWidth = 0.0f;
  for (const Line& l : lines) blockWidth = std::max(blockWidth, l.width);
  float blockHeight = _pixelHeight + lineAdvance * static_cast<float>(lines.size() - 1);

  int anchor = static_cast<int>(style.anchor);
  // The anchor's value is read as row * 3 + column, so TextAnchor must keep that order: 5 is
  // column 2, row 1, which takes off the full width and half the height.
  float ax = (anchor % 3) * 0.5f * blockWidth;       // left, centre, right
  float ay = (anchor / 3) * 0.5f * blockHeight;      // upper, middle, lower
  for (const Line& l : lines) {
    float shift = style.alignment == TextAlignment::Left     ? 0.0f
                  : style.alignment == TextAlignment::Center ? (blockWidth - l.width) * 0.5f
                                                             : blockWidth - l.width;
    for (std::size_t i = l.first; i < l.first + l.count; ++i) {
      // Flipping y makes pixel y1 the lower edge, so v1 moves with it into the first corner.
      GlyphQuad q = pixelQuads[i];
      // Pixels run y down from the block's top-left; the text's plane runs y up.
      quads.push_back({(q.x0 + shift - ax) * k, (ay - q.y1) * k, (q.x1 + shift - ax) * k, (ay - q.y0) * k,
                       q.u0, q.v1, q.u1, q.v0});
    }
  }
  return quads;
}

}  // namespace lurk
