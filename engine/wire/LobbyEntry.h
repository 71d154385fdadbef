#pragma once
// One key/value entry of a lobby match record, as the lobby line protocol carries it:
// `{value type},{key},{value}`. STRING values travel in double quotes with `\"` and `\\`
// escapes; INT and FLOAT values as plain decimal text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lurk {

enum class LobbyValueType { STRING = 0, INT = 1, FLOAT = 2 };

struct LobbyEntry {
  LobbyValueType type = LobbyValueType::STRING;
  std::string key;
  // STRING: the text itself (unquoted); INT and FLOAT: the decimal text.
  std::string value;

  static LobbyEntry String(std::string key, std::string text);
  static LobbyEntry Int(std::string key, int64_t number);
  static LobbyEntry Float(std::string key, double number);

  std::optional<int64_t> AsInt() const;      // empty unless an INT entry
  std::optional<double> AsNumber() const;    // INT or FLOAT as a double

  bool operator==(const LobbyEntry&) const = default;
};

// Checks what the encoder cannot carry: an empty key, a key with `,`, `|` or `"`, control
// characters anywhere (they would break the line framing), a number that is not decimal text.
bool ValidateLobbyEntry(const LobbyEntry& entry, std::string& error);

// The entry as it goes on the wire. The entry must pass ValidateLobbyEntry.
std::string EncodeLobbyEntry(const LobbyEntry& entry);
std::string QuoteLobbyString(std::string_view text);

// The first entry with this key, or null.
const LobbyEntry* FindLobbyEntry(const std::vector<LobbyEntry>& entries, std::string_view key);

bool IsLobbyInt(std::string_view text);
bool IsLobbyFloat(std::string_view text);

}  // namespace lurk
