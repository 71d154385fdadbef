/*
 * Reads host and port pairs and dotted IPv4 addresses from text, without resolving names. ReadQuad
 * does the digit work for both quad functions and accepts a quad with text after it; IsDottedQuad
 * then insists that the text ends there, while FirstDottedQuad checks the neighbouring characters.
 */
#include "engine/wire/NetAddress.h"

#include <charconv>

#include "engine/core/Ascii.h"

namespace lurk {
namespace {


// Reads a quad at `pos`; on success `end` is one past its last digit.
bool ReadQuad(std::string_view text, size_t pos, size_t& end) {
  for (int group = 0; group < 4; ++group) {
    if (group > 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    size_t start = pos;
    int value = 0;
    // Taking up to four digits lets the count below expose a group that is too long, while `value`
    // stays at 9999 or less and cannot overflow.
    while (pos < text.size() && IsAsciiDigit(text[pos]) && pos - start < 4) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
    }
    size_t digits = pos - start;
    if (digits < 1 || digits > 3 || value > 255) return false;
  }
  end = pos;
  return true;
}

}  // namespace

std::optional<HostPort> ParseHostPort(std::string_view text) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  std::string_view port = text.substr(colon + 1);
  // The split is at the last colon, so another one in the host means something like an IPv6
  // address, which is refused even in brackets.
  if (host.find(':') != std::string_view::npos) return std::nullopt;
  unsigned value = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 1 ||
      value > 65535) {
    return std::nullopt;
  }
  return HostPort{std::string(host), static_cast<uint16_t>(value)};
}

std::vector<HostPort> UsableRelays(const std::vector<std::string>& entries) {
  std::vector<HostPort> relays;
  for (const std::string& entry : entries) {
    if (auto relay = ParseHostPort(entry)) relays.push_back(*relay);
  }
  return relays;
}

bool IsDottedQuad(std::string_view text) {
  size_t end = 0;
  return ReadQuad(text, 0, end) && end == text.size();
}

std::string FirstDottedQuad(std::string_view text) {
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (!IsAsciiDigit(text[pos])) continue;
    if (pos > 0 && (IsAsciiDigit(text[pos - 1]) || text[pos - 1] == '.')) continue;
    size_t end = 0;
    if (!ReadQuad(text, pos, end)) continue;
    // A dot counts as a continuation only when a digit follows: "1.2.3.4.5" is skipped, while
    // "1.2.3.4." at the end of a sentence still gives the address.
    bool longer = end < text.size() &&
                  (IsAsciiDigit(text[end]) || (text[end] == '.' && end + 1 < text.size() &&
                                          IsAsciiDigit(text[end + 1])));
    if (!longer) return std::string(text.substr(pos, end - pos));
  }
  return "";
}

}  // namespace lurk
