/*
 * Turns JSON text into a tree of JsonValue nodes, and quotes strings for output. ParseJson clears
 * the result and runs one Parser over the text; Value looks at the next character and hands over
 * to Object, Array, String or Number, and the two containers call Value again for their contents.
 * They share one cursor and its line bookkeeping, so on success each leaves _pos just past what it
 * read. A failure records position and message through Fail, and the false result travels back up
 * to ParseJson.
 */
#include "engine/core/Json.h"

#include <cmath>
#include <cstdlib>

namespace lurk {

const JsonValue* JsonValue::Find(const std::string& key) const {
  // Linear scan; the returned pointer aims into members, so adding members later can invalidate
  // it.
  for (const auto& [k, v] : members)
    if (k == key) return &v;
  return nullptr;
}

const char* JsonValue::TypeName(Type t) {
  switch (t) {
    case Type::Null: return "null";
    case Type::Bool: return "a boolean";
    case Type::Number: return "a number";
    case Type::String: return "a string";
    case Type::Array: return "an array";
    case Type::Object: return "an object";
  }
  return "?";
}

namespace {

// The root has depth 0, so a value at depth 200 is read and one at 201 is refused. This bounds the
// recursion through Value, and with it the stack use.
constexpr int MAX_DEPTH = 200;

// Holds references to the text and the error, so both must outlive the parser.
class Parser {
 public:
  Parser(const std::string& text, JsonError& error) : _s(text), _error(error) {}

  bool Document(JsonValue& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    // For "{} x" the cursor stands at the x, so the error names column 4.
    if (_pos != _s.size()) return Fail("unexpected text after the end of the document");
    return true;
  }

 private:
  // Returns false so that callers can write "return Fail(...)". Columns start at 1 and count
  // bytes, so a multi-byte character advances the column by more than one.
  bool Fail(const std::string& message) {
    _error.line = _line;
    _error.column = static_cast<int>(_pos - _lineStart) + 1;
    _error.message = message;
    return false;
  }

  void SkipSpace() {
    while (_pos < _s.size()) {
      const char c = _s[_pos];
      if (c == '\n') {
        ++_line;
        // The increment comes first, so _lineStart is the byte after the newline and that byte
        // gets column 1.
        _lineStart = ++_pos;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++_pos;
      } else {
        break;
      }
    }
  }

  bool Value(JsonValue& v, int depth) {
    if (depth > MAX_DEPTH) return Fail("nesting too deep");
    // Callers skip whitespace beforehand, so this is the position of the value's own first byte.
    v.line = _line;
    v.column = static_cast<int>(_pos - _lineStart) + 1;
    if (_pos >= _s.size()) return Fail("unexpected end of file");
    const char c = _s[_pos];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.type = JsonValue::Type::String;
      return String(v.string);
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(v);
    if (Literal("true")) {
      v.type = JsonValue::Type::Bool;
      v.boolean = true;
      return true;
    }
    // For false and null the remaining fields keep their defaults, so v has to be a fresh
    // JsonValue.
    if (Literal("false")) {
      v.type = JsonValue::Type::Bool;
      return true;
    }
    if (Literal("null")) return true;
    return Fail(std::string("unexpected character '") + c + "'");
  }

  // Moves the cursor only on a full match, so the next word can be tried from the same place.
  // compare stops at the end of the text, so a cut-off "tru" merely differs.
  bool Literal(const char* word) {
    size_t n = 0;
    while (word[n]) ++n;
    if (_s.compare(_pos, n, word) != 0) return false;
    _pos += n;
    return true;
  }

  bool Object(JsonValue& v, int depth) {
    v.type = JsonValue::Type::Object;
    ++_pos;
    SkipSpace();
    if (_pos < _s.size() && _s[_pos] == '}') {
      ++_pos;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (_pos >= _s.size() || _s[_pos] != '"') return Fail("expected a key in double quotes");
      std::string key;
      const int keyLine = _line;
      const size_t keyPos = _pos;
      if (!String(key)) return false;
      for (const auto& m : v.members)
        if (m.first == key) {
          // Moves back so the error points at the key's opening quote. _lineStart needs no
          // restoring, because a string cannot contain a raw newline.
          _line = keyLine;
          _pos = keyPos;
          return Fail("duplicate key \"" + key + "\"");
        }
      SkipSpace();
      if (_pos >= _s.size() || _s[_pos] != ':') return Fail("expected ':' after a key");
      ++_pos;
      SkipSpace();
      // The member is stored first and its value parsed in place. Nested values grow vectors of
      // their own, so the reference stays valid during the call.
      v.members.push_back({std::move(key), JsonValue()});
      if (!Value(v.members.back().second, depth + 1)) return false;
      SkipSpace();
      if (_pos < _s.size() && _s[_pos] == ',') {
        // The next round insists on a key, which is how {"a":1,} is refused.
        ++_pos;
        continue;
      }
      if (_pos < _s.size() && _s[_pos] == '}') {
        ++_pos;
        return true;
      }
      return Fail("expected ',' or '}'");
    }
  }

  bool Array(JsonValue& v, int depth) {
    v.type = JsonValue::Type::Array;
    ++_pos;
    SkipSpace();
    if (_pos < _s.size() && _s[_pos] == ']') {
      ++_pos;
      return true;
    }
    for (;;) {
      SkipSpace();
      v.items.emplace_back();
      if (!Value(v.items.back(), depth + 1)) return false;
      SkipSpace();
      if (_pos < _s.size() && _s[_pos] == ',') {
        // In [1,] the next round hands the ']' to Value, which refuses it as an unexpected
        // character.
        ++_pos;
        continue;
      }
      if (_pos < _s.size() && _s[_pos] == ']') {
        ++_pos;
        return true;
      }
      return Fail("expected ',' or ']'");
    }
  }

  bool Number(JsonValue& v) {
    const size_t start = _pos;
    if (_s[_pos] == '-') ++_pos;
    auto digits = [&] {
      size_t n = 0;
      while (_pos < _s.size() && _s[_pos] >= '0' && _s[_pos] <= '9') ++_pos, ++n;
      return n;
    };
    if (digits() == 0) return Fail("bad number");
    if (_pos < _s.size() && _s[_pos] == '.') {
      ++_pos;
      if (digits() == 0) return Fail("bad number");
    }
    if (_pos < _s.size() && (_s[_pos] == 'e' || _s[_pos] == 'E')) {
      ++_pos;
      if (_pos < _s.size() && (_s[_pos] == '+' || _s[_pos] == '-')) ++_pos;
      if (digits() == 0) return Fail("bad number");
    }
    v.type = JsonValue::Type::Number;
    // strtod accepts more than the checks above, hex for instance, so it gets a copy of just the
    // checked slice: 0x10 reads as 0 and the leftover x fails in the caller.
    v.number = std::strtod(_s.substr(start, _pos - start).c_str(), nullptr);
    // Overflow such as 1e999 comes back as infinity and is refused here.
    if (!std::isfinite(v.number)) return Fail("number out of range");
    return true;
  }

  // The lead byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9, and
  // 0x20AC becomes E2 82 AC.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Hex4(std::uint32_t& cp) {
    // Testing the length once lets the loop index four bytes without further checks.
    if (_pos + 4 > _s.size()) return Fail("bad \\u escape");
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = _s[_pos++];
      cp <<= 4;
      if (c >= '0' && c <= '9') cp |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') cp |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') cp |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return Fail("bad \\u escape");
    }
    return true;
  }

  // Starts on the opening quote, appends decoded bytes to out and ends just past the closing
  // quote.
  bool String(std::string& out) {
    ++_pos;
    for (;;) {
      if (_pos >= _s.size()) return Fail("unterminated string");
      const char c = _s[_pos];
      if (c == '"') {
        ++_pos;
        return true;
      }
      // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
      // count as control characters.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out += c;
        ++_pos;
        continue;
      }
      ++_pos;
      if (_pos >= _s.size()) return Fail("unterminated string");
      const char e = _s[_pos++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {
            std::uint32_t low;
            if (_s.compare(_pos, 2, "\\u") != 0) return Fail("lone surrogate in \\u escape");
            _pos += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return Fail("bad surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return Fail("lone surrogate in \\u escape");
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Fail(std::string("bad escape '\\") + e + "'");
      }
    }
  }

  const std::string& _s;
  JsonError& _error;
  size_t _pos = 0;
  size_t _lineStart = 0;
  int _line = 1;
};

}  // namespace

// After a failure out may hold a partly read tree, so use it only when the result is true. error
// is written only on failure.
bool ParseJson(const std::string& text, JsonValue& out, JsonError& error) {
  out = JsonValue();
  Parser p(text, error);
  return p.Document(out);
}

std::string EscapeJsonString(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[(c >> 4) & 0xF];
          out += hex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace lurk
