/*
 * Breaks text into lines and positions each glyph in a rectangle. LayoutText first measures every
 * character, then picks line breaks from those measurements, and aligns the lines last, since that
 * needs the total height and each line's width. Until the last pass, glyph positions are relative
 * to the start of their line. BestFitPixelSize repeats the whole layout at different sizes and
 * judges each with FitsIn.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace lurk {

namespace {

// Layout tolerates this much rounding when deciding whether text fits.
constexpr float FIT_EPSILON = 0.01f;

bool IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

struct Measured {
  GlyphRef ref;
  char32_t codePoint = 0;
  float advance = 0;
};

float Scale(const Font* font, int pixelSize) {
  // Converts font units to pixels: at 1000 units per em and size 20 the scale is 0.02, so an
  // advance of 500 is 10 pixels.
  return font != nullptr ? static_cast<float>(pixelSize) / static_cast<float>(font->unitsPerEm())
                         : 0.0f;
}

// Kerning applies between two glyphs of the same face only.
float KernBefore(const std::vector<Measured>& items, std::size_t i, std::size_t lineStart,
                 int pixelSize) {
  // The first glyph of a line has no neighbour on its left, so kerning depends on where the line
  // starts and cannot be stored with the measured advances.
  if (i == lineStart) {
    return 0;
  }
  const Measured& a = items[i - 1];
  const Measured& b = items[i];
  if (a.ref.font == nullptr || a.ref.font != b.ref.font) {
    return 0;
  }
  return static_cast<float>(a.ref.font->Kerning(a.ref.glyph, b.ref.glyph)) *
         Scale(a.ref.font, pixelSize);
}

}  // namespace

bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool TextLayout::FitsIn(float rectWidth, float rectHeight) const {
  return width <= rectWidth + FIT_EPSILON && height <= rectHeight + FIT_EPSILON;
}

TextLayout LayoutText(std::u32string_view text, const TextStyle& style, const FontLibrary& fonts,
                      float rectWidth, float rectHeight) {
  TextLayout layout;
  layout.pixelSize = std::max(style.pixelSize, 1);
  const Font* font = style.font != nullptr ? style.font : fonts.defaultFont();
  if (font == nullptr) {
    return layout;
  }
  const int size = layout.pixelSize;
  const float scale = Scale(font, size);
  const float ascent = static_cast<float>(font->ascender()) * scale;
  // The sign change turns a descender given as negative below the baseline into a positive depth.
  const float descent = -static_cast<float>(font->descender()) * scale;
  const float lineAdvance = static_cast<float>(font->lineHeight()) * scale * style.lineSpacing;

  std::vector<Measured> items;
  items.reserve(text.size());
  for (char32_t c : text) {
    Measured m;
    m.codePoint = c;
    if (c != U'\n') {
      m.ref = fonts.Resolve(font, c == U'\t' ? U' ' : c);
      // The scale comes from the resolved glyph's own font, which need not be the requested one
      // and may have a different unitsPerEm.
      m.advance = static_cast<float>(m.ref.font->Advance(m.ref.glyph)) * Scale(m.ref.font, size);
      if (c == U'\t') {
        m.advance *= 4;
      }
    }
    // Line breaks are stored too, with no advance, so indices in items match those in the text.
    items.push_back(m);
  }

  auto emitLine = [&](std::size_t begin, std::size_t end) {
    // Trailing spaces are dropped before the width is taken, otherwise they would push centred and
    // right-aligned lines to the left. An empty range still adds a line, which preserves blank
    // lines.
    while (end > begin && IsBreakingSpace(items[end - 1].codePoint)) {
      --end;
    }
    TextLine line;
    line.first = layout.glyphs.size();
    float pen = 0;
    for (std::size_t i = begin; i < end; ++i) {
      pen += KernBefore(items, i, begin, size);
      layout.glyphs.push_back(PlacedGlyph{items[i].ref, items[i].codePoint, pen, 0});
      pen += items[i].advance;
    }
    line.count = layout.glyphs.size() - line.first;
    line.width = pen;
    layout.lines.push_back(line);
  };

  const bool wrap = style.wrap && rectWidth > 0;
  std::size_t paragraph = 0;
  // The comparison includes the end of the text, so an empty string gives one empty line and a
  // text ending in a line break gets a last empty one. There is thus at least one line, and
  // lineCount - 1 below cannot wrap around.
  while (paragraph <= items.size()) {
    std::size_t paragraphEnd = paragraph;
    while (paragraphEnd < items.size() && items[paragraphEnd].codePoint != U'\n') {
      ++paragraphEnd;
    }
    std::size_t start = paragraph;
    bool first = true;
    // The first flag lets an empty paragraph through once, so it still produces its line.
    while (first || start < paragraphEnd) {
      first = false;
      float pen = 0;
      std::size_t breakAt = start;  // where the next line starts if this one must break
      std::size_t i = start;
      for (; i < paragraphEnd; ++i) {
        const char32_t c = items[i].codePoint;
        const float advance = KernBefore(items, i, start, size) + items[i].advance;
        // Set before the overflow test so that the character that does not fit can itself begin
        // the next line.
        if (IsCjk(c) && i > start) {
          breakAt = i;
        }
        // Requiring i > start puts at least one character on each line, so the loop advances even
        // in a very narrow rectangle. Spaces may hang over the edge because emitLine removes them.
        // The tolerance matches the one in FitsIn.
        if (wrap && i > start && !IsBreakingSpace(c) && pen + advance > rectWidth + FIT_EPSILON) {
          break;
        }
        pen += advance;
        if (IsBreakingSpace(c) || IsCjk(c)) {
          breakAt = i + 1;
        }
      }
      if (i == paragraphEnd) {
        emitLine(start, paragraphEnd);
        start = paragraphEnd;
      } else {
        // A word longer than the line is cut where it overflows.
        const std::size_t end = breakAt > start ? breakAt : i;
        emitLine(start, end);
        start = end;
        while (start < paragraphEnd && IsBreakingSpace(items[start].codePoint)) {
          ++start;
        }
      }
    }
    paragraph = paragraphEnd + 1;
  }

  const std::size_t lineCount = layout.lines.size();
  layout.height = ascent + descent + lineAdvance * static_cast<float>(lineCount - 1);
  for (const TextLine& line : layout.lines) {
    layout.width = std::max(layout.width, line.width);
  }

  // Relies on TextAnchor listing three columns for each row, top row first: MiddleRight is 5,
  // which gives column 2 and row 1. Reordering the enum would break this.
  const int column = static_cast<int>(style.alignment) % 3;
  const int row = static_cast<int>(style.alignment) / 3;
  float top = 0;
  if (row == 1) {
    // For text taller than the rectangle this is negative, and the excess spills equally above and
    // below.
    top = (rectHeight - layout.height) * 0.5f;
  } else if (row == 2) {
    top = rectHeight - layout.height;
  }
  for (std::size_t l = 0; l < lineCount; ++l) {
    TextLine& line = layout.lines[l];
    float left = 0;
    if (column == 1) {
      left = (rectWidth - line.width) * 0.5f;
    } else if (column == 2) {
      left = rectWidth - line.width;
    }
    const float baseline = top + ascent + lineAdvance * static_cast<float>(l);
    line.left = left;
    line.baseline = baseline;
    for (std::size_t g = line.first; g < line.first + line.count; ++g) {
      layout.glyphs[g].x += left;
      layout.glyphs[g].baseline = baseline;
    }
  }
  return layout;
}

int BestFitPixelSize(std::u32string_view text, TextStyle style, const FontLibrary& fonts,
                     float rectWidth, float rectHeight, int minSize, int maxSize) {
  minSize = std::max(minSize, 1);
  maxSize = std::max(maxSize, minSize);
  // Fitting is monotonic in the size, so a binary search finds the largest size that fits.
  int low = minSize;
  int high = maxSize;
  // Starting from minSize makes it the result when no size fits.
  int best = minSize;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    style.pixelSize = mid;
    // Each probe is a complete layout, as wrapping changes with the size; a range of 10 to 40
    // needs at most five.
    if (LayoutText(text, style, fonts, rectWidth, rectHeight).FitsIn(rectWidth, rectHeight)) {
      best = mid;
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  return best;
}

}  // namespace lurk
