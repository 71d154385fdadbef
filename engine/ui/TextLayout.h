#pragma once
// Lays out a string in a rectangle: line breaks at \n, optional word wrap (Chinese and other
// CJK text may break between any two characters), kerning, alignment and best-fit sizing.
// Works in pixels and needs no rasterised glyphs, so it runs headless.
#include <string_view>
#include <vector>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextAnchor.h"

namespace lurk {

struct TextStyle {
  const Font* font = nullptr;  // null: the library's default font
  int pixelSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;
};

struct PlacedGlyph {
  GlyphRef ref;
  char32_t codePoint = 0;
  float x = 0;         // pen position, pixels from the rectangle's left edge
  float baseline = 0;  // pixels from the rectangle's top edge down to the baseline
};

struct TextLine {
  std::size_t first = 0;  // index of the line's first glyph in TextLayout::glyphs
  std::size_t count = 0;
  float width = 0;
  float left = 0;      // pixels from the rectangle's left edge to the line's start
  float baseline = 0;  // pixels from the rectangle's top edge
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // every character but line breaks and spaces ending a line
  std::vector<TextLine> lines;
  int pixelSize = 0;
  float width = 0;   // widest line
  float height = 0;  // from the first line's top to the last line's bottom
  bool FitsIn(float rectWidth, float rectHeight) const;
};

TextLayout LayoutText(std::u32string_view text, const TextStyle& style, const FontLibrary& fonts,
                      float rectWidth, float rectHeight);

// The largest pixel size in [minSize, maxSize] at which the text fits the rectangle; minSize
// when none does.
int BestFitPixelSize(std::u32string_view text, TextStyle style, const FontLibrary& fonts,
                     float rectWidth, float rectHeight, int minSize, int maxSize);

bool IsCjk(char32_t codePoint);

}  // namespace lurk
