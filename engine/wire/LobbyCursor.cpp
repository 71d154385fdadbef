/*
 * Parses a lobby line piece by piece by moving one position forward over a borrowed view of the
 * text, which has to outlive the cursor. ReadEntry combines the smaller readers and then applies
 * ValidateLobbyEntry. ErrorAt words its message from the current position, so a reader that wants
 * to point at the start of a bad token moves the position back before reporting.
 */
#include "engine/wire/LobbyCursor.h"

#include <charconv>

namespace lurk {

bool LobbyCursor::Take(char c) {
  if (AtEnd() || _text[_pos] != c) return false;
  ++_pos;
  return true;
}

bool LobbyCursor::Expect(char c, std::string& error) {
  if (Take(c)) return true;
  error = ErrorAt(std::string("expected '") + c + "'");
  return false;
}

std::string LobbyCursor::ErrorAt(std::string_view what) const {
  // Columns count from 1 within the whole line: with an offset of 19, an error at position 3 reads
  // "column 23".
  return "column " + std::to_string(_columnOffset + _pos + 1) + ": " + std::string(what);
}

std::string_view LobbyCursor::ReadToken() {
  size_t start = _pos;
  while (!AtEnd() && _text[_pos] != ',' && _text[_pos] != '|') ++_pos;
  return _text.substr(start, _pos - start);
}

bool LobbyCursor::ReadInt(int64_t min, int64_t max, int64_t& out, std::string& error) {
  size_t start = _pos;
  std::string_view token = ReadToken();
  int64_t value = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  // from_chars reports success even when it stops early, so the end check is what rejects "12x".
  // It accepts no leading plus sign or space either.
  if (token.empty() || ec != std::errc() || end != token.data() + token.size() ||
      (token[0] == '-' && token.size() == 1)) {
    _pos = start;
    error = ErrorAt("expected a decimal integer");
    return false;
  }
  if (value < min || value > max) {
    _pos = start;
    error = ErrorAt("number out of range");
    return false;
  }
  out = value;
  return true;
}

bool LobbyCursor::ReadQuoted(std::string& out, std::string& error) {
  if (!Expect('"', error)) return false;
  out.clear();
  while (!AtEnd()) {
    char c = _text[_pos];
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      error = ErrorAt("control character in a string");
      return false;
    }
    ++_pos;
    if (c == '"') return true;
    if (c == '\\') {
      // Peek gives '\0' at the end of the text, so a backslash as the last character is reported
      // as an unknown escape, not as an unterminated string.
      char next = Peek();
      if (next != '"' && next != '\\') {
        error = ErrorAt("unknown escape in a string");
        return false;
      }
      ++_pos;
      out += next;
    } else {
      out += c;
    }
  }
  error = ErrorAt("unterminated string");
  return false;
}

bool LobbyCursor::ReadEntry(LobbyEntry& out, std::string& error) {
  int64_t type = 0;
  if (!ReadInt(0, 2, type, error) || !Expect(',', error)) return false;
  // The 0 to 2 range just read mirrors the enum's values; a new value type has to widen both.
  out.type = static_cast<LobbyValueType>(type);
  size_t keyStart = _pos;
  while (!AtEnd() && _text[_pos] != ',' && _text[_pos] != '|') ++_pos;
  out.key = std::string(_text.substr(keyStart, _pos - keyStart));
  if (!Expect(',', error)) return false;
  if (out.type == LobbyValueType::STRING) {
    if (!ReadQuoted(out.value, error)) return false;
  } else {
    size_t valueStart = _pos;
    out.value = std::string(ReadToken());
    bool ok = out.type == LobbyValueType::INT ? IsLobbyInt(out.value) : IsLobbyFloat(out.value);
    if (!ok) {
      _pos = valueStart;
      error = ErrorAt(out.type == LobbyValueType::INT ? "bad INT value" : "bad FLOAT value");
      return false;
    }
  }
  std::string problem;
  if (!ValidateLobbyEntry(out, problem)) {
    // The value has passed its own checks by now, so what can still fail is the key (empty, or
    // holding a quote or control character), and the column points there.
    _pos = keyStart;
    error = ErrorAt(problem);
    return false;
  }
  return true;
}

}  // namespace lurk
