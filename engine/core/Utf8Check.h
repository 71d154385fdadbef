#pragma once
// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF): one rule for
// what may be stored in preferences or given on the command line, and for what text shows.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lurk {

// The length (1 to 4) of the well-formed sequence starting at text[at], its code point in
// `codePoint`; 0 when the bytes there are not one (`codePoint` is then left alone).
inline int DecodeUtf8At(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  int length = 0;
  char32_t cp = 0;
  if ((lead & 0xe0) == 0xc0) {
    length = 2;
    cp = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    cp = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (at + static_cast<std::size_t>(length) > text.size()) return 0;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
    if ((next & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (next & 0x3f);
  }
  static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < SMALLEST[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  codePoint = cp;
  return length;
}

inline bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t codePoint = 0;
    const int length = DecodeUtf8At(text, i, codePoint);
    if (length == 0) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

}  // namespace lurk
