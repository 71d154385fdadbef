#pragma once
// The match record a host publishes in the lobby, and its mapping to the lobby's key/value
// entries. "Horrific" travels as INT 1 or 0.
#include <optional>
#include <string>
#include <vector>

#include "engine/wire/LobbyEntry.h"

namespace lurk {

struct MatchData {
  std::string name;          // typed match name; "~" + name for the reversed role; empty at random
  std::string address;       // host's public IPv4 address as the relay reported it
  std::string addressRelay;  // relay the host uses
  int port = 0;              // host's public port; 0 marks a reversed-role announcement
  int portRelay = 0;
  std::string version;       // build version of the host
  bool horrificMode = false;
  int levelId = 0;

  bool operator==(const MatchData&) const = default;

  // The eight entries, in this order: Name, Address, Address Relay, Port, Port Relay,
  // Version, Horrific, Level.
  std::vector<LobbyEntry> ToData() const;
  // Reads the eight keys back; a missing key or one of the wrong type (or an INT beyond an
  // int) is an error, named in `error`.
  static std::optional<MatchData> FromData(const std::vector<LobbyEntry>& data, std::string& error);

  // The join rule: only a record of this very build version may be joined.
  bool IsCompatible() const;

  // A record read from the lobby is outside input: before a joiner uses any of it, the name
  // must be a match name (or empty, or "~" and a name), the level one of the three levels,
  // the relay a host and a port in 1..65535, and the host's address a dotted quad with a
  // port in 1..65535, or, for a reversed-role announcement, port 0. `why` names the fault.
  bool IsUsable(std::string& why) const;
  bool IsReversedAnnouncement() const { return port == 0; }
};

// The rule of match names: ASCII letters and digits, stored in upper case, at most
// MAX_LENGTH of them.
struct MatchName {
  static constexpr size_t MAX_LENGTH = 16;
  static constexpr char REVERSED_PREFIX = '~';

  // The character a name field stores for a typed one: upper case, or '\0' when refused.
  static char ValidateChar(char typed);
  // What a name field holds after `typed` was entered character by character.
  static std::string Clean(const std::string& typed);
  static bool IsValid(const std::string& name);
};

}  // namespace lurk
