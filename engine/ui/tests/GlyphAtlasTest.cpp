/*
 * Checks the glyph atlas against the standard fonts: glyphs from several scripts get ink into the
 * texture, growth leaves placed glyphs alone, and a full atlas restarts under a new generation.
 * The tests judge ink by summing the texture's pixels inside a glyph's rectangle, so they check
 * the stored image as well as the returned coordinates.
 */
#include "engine/ui/GlyphAtlas.h"

#include <gtest/gtest.h>

#include "engine/ui/FontLibrary.h"

namespace lurk {
namespace {

// Rows are stepped by the texture's current width, so a rectangle can be summed again after the
// atlas has grown. The indexing holds only for one byte per pixel.
int Coverage(const UiTexture& texture, const AtlasGlyph& g) {
  int sum = 0;
  for (int y = g.y; y < g.y + g.height; ++y) {
    for (int x = g.x; x < g.x + g.width; ++x) {
      sum += texture.pixels[static_cast<std::size_t>(y) * texture.width + x];
    }
  }
  return sum;
}

TEST(GlyphAtlas, LatinCyrillicAndChineseGlyphsReachTheAtlas) {
  const FontLibrary& fonts = FontLibrary::Standard();
  const Font* sans = fonts.Find(FontLibrary::SANS);
  const Font* cjk = fonts.Find(FontLibrary::CJK);
  ASSERT_NE(sans, nullptr);
  ASSERT_NE(cjk, nullptr);
  GlyphAtlas atlas;
  EXPECT_EQ(atlas.texture().channels, 1);
  const struct {
    char32_t codePoint;
    const Font* expectedFont;
  } cases[] = {{U'A', sans}, {U'\u0416', sans}, {U'\u044F', sans}, {U'\u4E2D', cjk},
               {U'\u6587', cjk}};
  for (const auto& c : cases) {
    // The request always names the sans font; for the Chinese characters Resolve has to fall back
    // to the CJK one.
    const GlyphRef ref = fonts.Resolve(sans, c.codePoint);
    EXPECT_EQ(ref.font, c.expectedFont) << static_cast<std::uint32_t>(c.codePoint);
    ASSERT_NE(ref.glyph, 0u);
    const AtlasGlyph& glyph = atlas.Get(*ref.font, ref.glyph, 24);
    EXPECT_GT(glyph.width, 0);
    EXPECT_GT(Coverage(atlas.texture(), glyph), 0);
    EXPECT_TRUE(atlas.Contains(*ref.font, ref.glyph, 24));
  }
  const GlyphRef space = fonts.Resolve(sans, U' ');
  EXPECT_EQ(atlas.Get(*space.font, space.glyph, 24).width, 0);
}

TEST(GlyphAtlas, GrowingKeepsEveryGlyphWhereItWas) {
  const FontLibrary& fonts = FontLibrary::Standard();
  const Font* sans = fonts.Find(FontLibrary::SANS);
  ASSERT_NE(sans, nullptr);
  GlyphAtlas atlas(32, 1024);
  // Held by value so the coordinates from before the growth can be checked against the texture
  // after it.
  const AtlasGlyph first = atlas.Get(*sans, sans->GlyphIndex(U'W'), 20);
  const int firstCoverage = Coverage(atlas.texture(), first);
  const std::uint32_t generation = atlas.generation();
  std::vector<AtlasGlyph> placed;
  for (char32_t c = U'!'; c <= U'~'; ++c) {
    placed.push_back(atlas.Get(*sans, sans->GlyphIndex(c), 20));
  }
  EXPECT_GT(atlas.texture().width * atlas.texture().height, 32 * 32);
  // An unchanged generation means that rectangles handed out earlier still hold.
  EXPECT_EQ(atlas.generation(), generation);
  EXPECT_EQ(Coverage(atlas.texture(), first), firstCoverage);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const AtlasGlyph& a = placed[i];
    EXPECT_LE(a.x + a.width, atlas.texture().width);
    EXPECT_LE(a.y + a.height, atlas.texture().height);
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const AtlasGlyph& b = placed[j];
      if (a.width == 0 || b.width == 0 || (a.x == b.x && a.y == b.y)) {
        continue;  // blank, or the same glyph asked for twice ('W')
      }
      // Two rectangles are apart when one ends at or before the other's start on either axis.
      // Touching is allowed: x 0 with width 10 and x 10 pass.
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                         a.y + a.height <= b.y || b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
}

TEST(GlyphAtlas, AFullAtlasStartsOverWithANewGeneration) {
  const FontLibrary& fonts = FontLibrary::Standard();
  const Font* sans = fonts.Find(FontLibrary::SANS);
  ASSERT_NE(sans, nullptr);
  // Start and limit are the same, so the atlas cannot grow and has to start over to fit 26
  // capitals at 40 pixels.
  GlyphAtlas atlas(64, 64);
  const std::uint32_t generation = atlas.generation();
  for (char32_t c = U'A'; c <= U'Z'; ++c) {
    const AtlasGlyph& g = atlas.Get(*sans, sans->GlyphIndex(c), 40);
    EXPECT_GT(g.width, 0);
    // Summed before the next Get, since a restart may give this glyph's place to another.
    EXPECT_GT(Coverage(atlas.texture(), g), 0);
  }
  EXPECT_GT(atlas.generation(), generation);
  EXPECT_EQ(atlas.texture().width, 64);
}

}  // namespace
}  // namespace lurk
