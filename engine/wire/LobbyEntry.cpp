/*
 * Builds, checks, reads back and encodes single lobby entries, whose numbers are held as decimal
 * text and not as binary values. IsLobbyInt and IsLobbyFloat define which number texts count as
 * valid, and ValidateLobbyEntry applies them along with the key and control character rules.
 * EncodeLobbyEntry checks nothing itself, so validation has to come first or the line may not
 * decode again.
 */
#include "engine/wire/LobbyEntry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Ascii.h"

namespace lurk {
namespace {

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative
    // there and count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}


size_t SkipDigits(std::string_view text, size_t pos) {
  while (pos < text.size() && IsAsciiDigit(text[pos])) ++pos;
  return pos;
}

}  // namespace

LobbyEntry LobbyEntry::String(std::string key, std::string text) {
  return {LobbyValueType::STRING, std::move(key), std::move(text)};
}

LobbyEntry LobbyEntry::Int(std::string key, int64_t number) {
  return {LobbyValueType::INT, std::move(key), std::to_string(number)};
}

LobbyEntry LobbyEntry::Float(std::string key, double number) {
  // %.9g keeps a 32-bit float exact; snprintf rather than to_chars, which not every
  // standard library we target has for floating point.
  char text[32];
  // Infinity and NaN become 0, because IsLobbyFloat would refuse their text.
  std::snprintf(text, sizeof text, "%.9g", std::isfinite(number) ? number : 0.0);
  return {LobbyValueType::FLOAT, std::move(key), text};
}

std::optional<int64_t> LobbyEntry::AsInt() const {
  if (type != LobbyValueType::INT) return std::nullopt;
  int64_t number = 0;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return number;
}

std::optional<double> LobbyEntry::AsNumber() const {
  if (type == LobbyValueType::INT) {
    auto number = AsInt();
    if (!number) return std::nullopt;
    // Integers beyond 2^53 in magnitude may be rounded here, since a double cannot hold all of
    // them.
    return static_cast<double>(*number);
  }
  if (type != LobbyValueType::FLOAT || !IsLobbyFloat(value)) return std::nullopt;
  return std::strtod(value.c_str(), nullptr);
}

bool IsLobbyInt(std::string_view text) {
  int64_t number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A number outside the int64_t range fails through `ec`: 9223372036854775807 passes,
  // 9223372036854775808 does not.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool IsLobbyFloat(std::string_view text) {
  // -?digits(.digits)?([eE][+-]?digits)?, finite.
  if (text.empty() || text.size() > 40) return false;
  // For "-1.5e3" the position goes from 1 to 2 over the whole part, to 4 over the fraction and to
  // 6 over the exponent, which is the end of the text. Digits are required in each part that is
  // present, so "-", ".5", "1." and "1e" all fail.
  size_t pos = text[0] == '-' ? 1 : 0;
  size_t digitsEnd = SkipDigits(text, pos);
  if (digitsEnd == pos) return false;
  pos = digitsEnd;
  if (pos < text.size() && text[pos] == '.') {
    digitsEnd = SkipDigits(text, pos + 1);
    if (digitsEnd == pos + 1) return false;
    pos = digitsEnd;
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    digitsEnd = SkipDigits(text, pos);
    if (digitsEnd == pos) return false;
    pos = digitsEnd;
  }
  if (pos != text.size()) return false;
  // The grammar alone would let "1e999" through, which strtod turns into infinity. The copy
  // supplies the terminating null that strtod needs and a string_view does not promise.
  return std::isfinite(std::strtod(std::string(text).c_str(), nullptr));
}

bool ValidateLobbyEntry(const LobbyEntry& entry, std::string& error) {
  if (entry.key.empty()) {
    error = "empty key";
    return false;
  }
  // The first two characters are the delimiters that ReadEntry stops a key at, so a key holding
  // one would be cut short when decoded.
  if (entry.key.find_first_of(",|\"") != std::string::npos || HasControlCharacter(entry.key)) {
    error = "key \"" + entry.key + "\" holds a character the protocol cannot carry";
    return false;
  }
  switch (entry.type) {
    case LobbyValueType::STRING:
      if (HasControlCharacter(entry.value)) {
        error = "value of \"" + entry.key + "\" holds a control character";
        return false;
      }
      return true;
    case LobbyValueType::INT:
      if (IsLobbyInt(entry.value)) return true;
      error = "value of \"" + entry.key + "\" is not a decimal integer";
      return false;
    case LobbyValueType::FLOAT:
      if (IsLobbyFloat(entry.value)) return true;
      error = "value of \"" + entry.key + "\" is not a finite decimal number";
      return false;
  }
  // Reached when `type` holds a number outside the enum, which a cast can produce.
  error = "unknown value type";
  return false;
}

std::string QuoteLobbyString(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    // Only these two characters are escaped, matching the two escapes ReadQuoted accepts; a comma
    // or bar may stand unescaped within the quotes.
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string EncodeLobbyEntry(const LobbyEntry& entry) {
  // An INT entry with key "hp" and value "5" becomes `1,hp,5`.
  std::string text = std::to_string(static_cast<int>(entry.type)) + "," + entry.key + ",";
  text += entry.type == LobbyValueType::STRING ? QuoteLobbyString(entry.value) : entry.value;
  return text;
}

const LobbyEntry* FindLobbyEntry(const std::vector<LobbyEntry>& entries, std::string_view key) {
  for (const LobbyEntry& entry : entries) {
    // The pointer refers into the caller's vector, so it dangles once the vector reallocates or is
    // destroyed.
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace lurk
