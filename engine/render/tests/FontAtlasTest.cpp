/*
 * Checks how the default font atlas turns UTF-8 text into glyph quads, by comparing layouts with
 * each other and with loose bounds instead of exact font metrics. Both tests need the font to be
 * installed and stop at once when the atlas is null.
 */
#include <gtest/gtest.h>

#include "engine/render/FontAtlas.h"

namespace lurk {
namespace {

TEST(FontAtlas, LaysOutDecodedTextAndSkipsMalformedBytes) {
  auto atlas = FontAtlas::Default();
  ASSERT_NE(atlas, nullptr) << "DejaVu Sans is installed by scripts/setup";
  TextMeshStyle style;
  EXPECT_EQ(atlas->Layout("ab", style).size(), 2u);
  EXPECT_EQ(atlas->Layout("\xD0\x96", style).size(), 1u) << "Cyrillic Zhe, two bytes";
  EXPECT_TRUE(atlas->Layout("\xE4\xB8\xAD", style).empty()) << "a CJK character the atlas lacks";

  // Bad bytes leave no glyph and no gap: the rest lies out as if they were not there.
  struct Case {
    // The literals are split because a hex escape would swallow a following a, b or c as another
    // digit. In the last case E4 announces more bytes but 41 is a plain A, which is kept; the
    // stray AD is dropped.
    std::string in;
    std::string clean;
  } cases[] = {
      {"x\xD0", "x"},                // cut short
      {"\xFF" "a\x80" "b", "ab"},     // stray bytes
      {"\xE4\x41\xAD" "c", "Ac"},     // broken continuation
  };
  for (const Case& c : cases) {
    std::vector<GlyphQuad> got = atlas->Layout(c.in, style);
    std::vector<GlyphQuad> want = atlas->Layout(c.clean, style);
    // The loop indexes both lists by the size of got, so unequal sizes must end the test here.
    ASSERT_EQ(got.size(), want.size()) << c.in;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_FLOAT_EQ(got[i].x0, want[i].x0) << c.in;
      EXPECT_FLOAT_EQ(got[i].x1, want[i].x1) << c.in;
      EXPECT_FLOAT_EQ(got[i].u0, want[i].u0) << c.in;
      EXPECT_FLOAT_EQ(got[i].v0, want[i].v0) << c.in;
    }
  }
}

TEST(FontAtlas, LaysOutLinesByAnchorAndAlignment) {
  auto atlas = FontAtlas::Default();
  ASSERT_NE(atlas, nullptr) << "DejaVu Sans is installed by scripts/setup";
  ASSERT_TRUE(atlas->texture()->Valid());
  EXPECT_TRUE(atlas->HasGlyph(U'7'));
  EXPECT_TRUE(atlas->HasGlyph(U'\u0416'));

  TextMeshStyle style;
  style.fontSize = 10;  // one world unit per line
  std::vector<GlyphQuad> upperLeft = atlas->Layout("12", style);
  ASSERT_EQ(upperLeft.size(), 2u);
  EXPECT_GE(upperLeft[0].x0, -0.01f);
  EXPECT_LE(upperLeft[0].y1, 0.0f + 1e-4f) << "below the anchor";
  EXPECT_GT(upperLeft[1].x0, upperLeft[0].x0) << "left to right";
  EXPECT_GT(upperLeft[0].y1 - upperLeft[0].y0, 0.5f);
  EXPECT_LT(upperLeft[0].y1 - upperLeft[0].y0, 1.0f);

  style.anchor = TextAnchor::MiddleCenter;
  std::vector<GlyphQuad> centred = atlas->Layout("12", style);
  // Left edge plus right edge is 0 when the text is centred on the anchor; the tolerance leaves
  // room for uneven space beside the digits.
  EXPECT_NEAR(centred.front().x0 + centred.back().x1, 0.0f, 0.15f);

  style.anchor = TextAnchor::UpperLeft;
  style.alignment = TextAlignment::Right;
  std::vector<GlyphQuad> twoLines = atlas->Layout("1111\n1", style);
  // The line break makes no quad: 4 + 1 = 5, so index 3 ends the first line and index 4 is the
  // whole second one.
  ASSERT_EQ(twoLines.size(), 5u);
  EXPECT_NEAR(twoLines[4].x1, twoLines[3].x1, 0.01f) << "right edges line up";
  EXPECT_LT(twoLines[4].y1, twoLines[0].y0) << "second line lower";
  EXPECT_TRUE(atlas->Layout("\xE4\xB8\xAD", style).empty()) << "missing glyphs are skipped";
}

}  // namespace
}  // namespace lurk
