#include <gtest/gtest.h>

#include "engine/render/FontAtlas.h"

namespace lurk {
namespace {

TEST(Utf8, DecodesAndDropsMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"ab", U"ab"},
      {"\xD0\x96", U"\u0416"},                  // Cyrillic Zhe
      {"\xE4\xB8\xAD", U"\u4E2D"},              // a CJK character
      {"x\xD0", U"x"},                          // cut short
      {"\xFF" "a\x80" "b", U"ab"},              // stray bytes
      {"\xE4\x41\xAD" "c", U"Ac"},              // broken continuation
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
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
  EXPECT_NEAR(centred.front().x0 + centred.back().x1, 0.0f, 0.15f);

  style.anchor = TextAnchor::UpperLeft;
  style.alignment = TextAlignment::Right;
  std::vector<GlyphQuad> twoLines = atlas->Layout("1111\n1", style);
  ASSERT_EQ(twoLines.size(), 5u);
  EXPECT_NEAR(twoLines[4].x1, twoLines[3].x1, 0.01f) << "right edges line up";
  EXPECT_LT(twoLines[4].y1, twoLines[0].y0) << "second line lower";
  EXPECT_TRUE(atlas->Layout("\xE4\xB8\xAD", style).empty()) << "missing glyphs are skipped";
}

}  // namespace
}  // namespace lurk
