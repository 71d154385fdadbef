/*
 * Converts between UTF-8 bytes and code points, leaving the judgement of which byte sequences are
 * valid to DecodeUtf8At. Encoding a string runs each code point through AppendUtf8, so its
 * substitution for unencodable values holds there too.
 */
#include "engine/ui/Utf8.h"

#include "engine/core/Utf8Check.h"

namespace lurk {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  // A code point takes at least one byte, so the byte count is an upper bound and the loop never
  // reallocates.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const int length = DecodeUtf8At(text, i, cp);
    if (length > 0) {
      out.push_back(cp);
      i += static_cast<std::size_t>(length);
    } else {
      out.push_back(REPLACEMENT_CHARACTER);  // each bad byte on its own, then go on
      ++i;
    }
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past 0x10FFFF have no UTF-8 form; swapping them before the length is
  // chosen makes them the three bytes EF BF BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = REPLACEMENT_CHARACTER;
  }
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) {
    AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace lurk
