/*
 * Checks line breaking, alignment, kerning and best-fit sizing of laid-out text against the
 * standard font library. Expected widths are measured with the same layout code through the
 * fixture's `Width`, so the tests don't depend on the font's exact metrics. Each test changes the
 * fixture's `style` and passes it on, so a setting stays in force for the later calls of that
 * test.
 */
#include "engine/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Utf8.h"

namespace lurk {
namespace {

// A line holds no text of its own: it is the range `first` to `first + count` in the layout's
// shared glyph array.
std::u32string LineText(const TextLayout& layout, std::size_t line) {
  std::u32string text;
  const TextLine& l = layout.lines[line];
  for (std::size_t g = l.first; g < l.first + l.count; ++g) {
    text.push_back(layout.glyphs[g].codePoint);
  }
  return text;
}

std::vector<std::u32string> Lines(const TextLayout& layout) {
  std::vector<std::u32string> lines;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    lines.push_back(LineText(layout, i));
  }
  return lines;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  const FontLibrary& fonts = FontLibrary::Standard();
  TextStyle style;
  void SetUp() override {
    ASSERT_NE(fonts.Find(FontLibrary::SANS), nullptr);
    style.pixelSize = 20;
  }
  // Measures on a copy with wrapping off, so the zero-sized box can't break the text. The result
  // depends on the `pixelSize` set in `style` at the time of the call.
  float Width(std::u32string_view text) {
    TextStyle s = style;
    s.wrap = false;
    return LayoutText(text, s, fonts, 0, 0).width;
  }
};

TEST_F(TextLayoutTest, BreaksLinesAtNewlinesAndWrapsAtSpaces) {
  style.wrap = false;
  // With wrapping off the 10 px width breaks nothing. The newline at the end opens a third, empty
  // line.
  EXPECT_EQ(Lines(LayoutText(U"one\ntwo three\n", style, fonts, 10, 100)),
            (std::vector<std::u32string>{U"one", U"two three", U""}));

  style.wrap = true;
  // The wider of the two expected lines sets the limit, and the extra pixel keeps rounding from
  // breaking either one early.
  const float width = std::max(Width(U"the door is"), Width(U"locked now")) + 1;
  const TextLayout wrapped = LayoutText(U"the door is locked now", style, fonts, width, 500);
  EXPECT_EQ(Lines(wrapped), (std::vector<std::u32string>{U"the door is", U"locked now"}));
  for (const TextLine& line : wrapped.lines) {
    EXPECT_LE(line.width, width);
  }
  // A word longer than the line is cut rather than left sticking out.
  const TextLayout cut = LayoutText(U"aaaaaaaaaa", style, fonts, Width(U"aaaa") + 1, 500);
  // Four letters fit a line, so ten split into 4 + 4 + 2.
  EXPECT_EQ(Lines(cut), (std::vector<std::u32string>{U"aaaa", U"aaaa", U"aa"}));
}

TEST_F(TextLayoutTest, ChineseWrapsBetweenAnyCharactersAndCyrillicByWords) {
  const std::u32string chinese = DecodeUtf8("我需要找到手电筒");
  const float threeWide = Width(chinese.substr(0, 3)) + 1;
  const TextLayout zh = LayoutText(chinese, style, fonts, threeWide, 500);
  // Eight characters at three to a line make 3 + 3 + 2. This has to stop the test on failure,
  // because `LineText` indexes the lines unchecked.
  ASSERT_EQ(zh.lines.size(), 3u);
  EXPECT_EQ(LineText(zh, 0), chinese.substr(0, 3));
  EXPECT_EQ(LineText(zh, 2), chinese.substr(6));

  const std::u32string russian = DecodeUtf8("Дверь заперта");
  const TextLayout ru = LayoutText(russian, style, fonts, Width(DecodeUtf8("заперта")) + 1, 500);
  EXPECT_EQ(Lines(ru), (std::vector<std::u32string>{DecodeUtf8("Дверь"), DecodeUtf8("заперта")}));
}

TEST_F(TextLayoutTest, AlignsLinesInsideTheRectangle) {
  const float w = 300;
  const float h = 200;
  const float textWidth = Width(U"Play");
  const struct {
    TextAnchor anchor;
    float left;
    float top;  // fraction of the free height above the text
  } cases[] = {{TextAnchor::UpperLeft, 0, 0},
               {TextAnchor::MiddleCenter, (w - textWidth) / 2, 0.5f},
               {TextAnchor::LowerRight, w - textWidth, 1}};
  for (const auto& c : cases) {
    style.alignment = c.anchor;
    const TextLayout layout = LayoutText(U"Play", style, fonts, w, h);
    // The same text laid out at the top gives the reference baseline, so the difference is the
    // vertical shift alone and no font ascent is needed.
    const TextLayout top = [&] {
      TextStyle s = style;
      s.alignment = TextAnchor::UpperLeft;
      return LayoutText(U"Play", s, fonts, w, h);
    }();
    EXPECT_NEAR(layout.glyphs[0].x, c.left, 0.01f) << static_cast<int>(c.anchor);
    EXPECT_NEAR(layout.glyphs[0].baseline - top.glyphs[0].baseline, (h - layout.height) * c.top,
                0.01f);
  }
}

TEST_F(TextLayoutTest, KerningTightensPairsWhereTheFontHasIt) {
  const Font* sans = fonts.Find(FontLibrary::SANS);
  if (!sans->hasKerning()) {
    GTEST_SKIP() << "font has no kerning table";
  }
  EXPECT_LT(Width(U"AV"), Width(U"A") + Width(U"V"));
  EXPECT_LT(Width(U"AV"), Width(U"AA"));
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  const std::u32string text = U"Use the High setting only if your device is very good.";
  const float w = 200;
  const float h = 60;
  // A result strictly between 4 and 80 shows that neither limit decided it, which the check of
  // `size + 1` below relies on.
  const int size = BestFitPixelSize(text, style, fonts, w, h, 4, 80);
  EXPECT_GT(size, 4);
  EXPECT_LT(size, 80);
  style.pixelSize = size;
  EXPECT_TRUE(LayoutText(text, style, fonts, w, h).FitsIn(w, h));
  style.pixelSize = size + 1;
  EXPECT_FALSE(LayoutText(text, style, fonts, w, h).FitsIn(w, h));
  // Nothing fits a one-pixel box: the minimum is used.
  EXPECT_EQ(BestFitPixelSize(text, style, fonts, 1, 1, 6, 40), 6);
  // Short text in a roomy box gets the maximum.
  EXPECT_EQ(BestFitPixelSize(U"Ok", style, fonts, 500, 500, 6, 40), 40);
}

}  // namespace
}  // namespace lurk
