#pragma once
// Reads the pieces of a lobby line from left to right. Used by the request and response
// decoders; every read either succeeds and advances or fails with a message and the column.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/wire/LobbyEntry.h"

namespace lurk {

class LobbyCursor {
 public:
  // `columnOffset`: where `text` starts in the whole line, for the column in messages.
  explicit LobbyCursor(std::string_view text, size_t columnOffset = 0)
      : _text(text), _columnOffset(columnOffset) {}

  bool AtEnd() const { return _pos >= _text.size(); }
  size_t Position() const { return _pos; }
  char Peek() const { return AtEnd() ? '\0' : _text[_pos]; }

  // Consumes `c` when it comes next.
  bool Take(char c);
  // Like Take, but a missing `c` is an error.
  bool Expect(char c, std::string& error);
  // A decimal integer (optional minus sign) within [min, max].
  bool ReadInt(int64_t min, int64_t max, int64_t& out, std::string& error);
  // A double-quoted string with `\"` and `\\` escapes.
  bool ReadQuoted(std::string& out, std::string& error);
  // A data entry `{type},{key},{value}`; numbers end at `,`, `|` or the end of the text.
  bool ReadEntry(LobbyEntry& out, std::string& error);

  std::string ErrorAt(std::string_view what) const;

 private:
  std::string_view ReadToken();

  std::string_view _text;
  size_t _columnOffset = 0;
  size_t _pos = 0;
};

}  // namespace lurk
