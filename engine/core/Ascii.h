#pragma once
// Byte-wise ASCII helpers for protocol, address and file text, where the C library's locale
// must not change the answer.
#include <string>
#include <string_view>

namespace lurk {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace lurk
