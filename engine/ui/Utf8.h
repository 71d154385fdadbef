#pragma once
// UTF-8 <-> code points. Malformed input never fails: each bad byte becomes U+FFFD, so a
// broken string still shows (visibly wrong) instead of vanishing or crashing.
#include <string>
#include <string_view>

namespace lurk {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace lurk
