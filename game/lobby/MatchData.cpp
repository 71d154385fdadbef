/*
 * Converts a match record to and from lobby entries and decides whether a record that was read may
 * be used. FromData checks that the keys are present and of the right type, IsUsable then checks
 * the values, and IsCompatible compares build versions. MatchName holds the name rule that the
 * screens and IsUsable share.
 */
#include "game/lobby/MatchData.h"

#include <limits>

#include "engine/wire/NetAddress.h"
#include "game/core/GameSettings.h"

namespace lurk {

namespace {

// On failure `out` is left untouched and `error` tells an absent key from one of another type.
bool ReadString(const std::vector<LobbyEntry>& data, const char* key, std::string& out, std::string& error) {
  const LobbyEntry* entry = FindLobbyEntry(data, key);
  if (!entry || entry->type != LobbyValueType::STRING) {
    error = std::string(entry ? "not a STRING: \"" : "missing key \"") + key + "\"";
    return false;
  }
  out = entry->value;
  return true;
}

bool ReadInt(const std::vector<LobbyEntry>& data, const char* key, int& out, std::string& error) {
  const LobbyEntry* entry = FindLobbyEntry(data, key);
  std::optional<int64_t> value = entry ? entry->AsInt() : std::nullopt;
  // Compared while still 64 bits wide: 2147483648 is refused here, where the cast below would not
  // preserve it.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    error = std::string(entry ? "not an INT of int range: \"" : "missing key \"") + key + "\"";
    return false;
  }
  out = static_cast<int>(*value);
  return true;
}

}  // namespace

// The key strings must match those in FromData exactly, or a published record cannot be read back.
std::vector<LobbyEntry> MatchData::ToData() const {
  return {
      LobbyEntry::String("Name", name),
      LobbyEntry::String("Address", address),
      LobbyEntry::String("Address Relay", addressRelay),
      LobbyEntry::Int("Port", port),
      LobbyEntry::Int("Port Relay", portRelay),
      LobbyEntry::String("Version", version),
      LobbyEntry::Int("Horrific", horrificMode ? 1 : 0),
      LobbyEntry::Int("Level", levelId),
  };
}

std::optional<MatchData> MatchData::FromData(const std::vector<LobbyEntry>& data, std::string& error) {
  MatchData m;
  int horrific = 0;
  // The chain stops at the first key that fails, so `error` names that one even if later keys are
  // bad too.
  if (!ReadString(data, "Name", m.name, error) || !ReadString(data, "Address", m.address, error) ||
      !ReadString(data, "Address Relay", m.addressRelay, error) || !ReadInt(data, "Port", m.port, error) ||
      !ReadInt(data, "Port Relay", m.portRelay, error) || !ReadString(data, "Version", m.version, error) ||
      !ReadInt(data, "Horrific", horrific, error) || !ReadInt(data, "Level", m.levelId, error))
    return std::nullopt;
  // Any INT other than 1 reads as classic mode; 2 is not an error.
  m.horrificMode = horrific == 1;
  return m;
}

bool MatchData::IsCompatible() const { return version == GameSettings::ApplicationVersion; }

namespace {

// Plain ranges keep the result independent of the locale and turn away bytes outside ASCII,
// whether char is signed or not.
bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsPort(int value) { return value >= 1 && value <= 65535; }

// A relay's host as the status record names it: a dotted quad or a host name.
bool IsRelayHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (char c : host)
    if (!IsAsciiLetterOrDigit(c) && c != '.' && c != '-') return false;
  return true;
}

}  // namespace

// Tests run in order and the first failure sets `why`. "~ABC" is checked as "ABC", while "~" alone
// leaves an empty name and fails. An empty name passes, as random matches have none. Port 0 skips
// the address test, but port -1 does not and is refused.
bool MatchData::IsUsable(std::string& why) const {
  const std::string bare = !name.empty() && name[0] == MatchName::REVERSED_PREFIX ? name.substr(1) : name;
  if (!name.empty() && !MatchName::IsValid(bare)) {
    why = "the match name is not letters and digits of at most 16";
  } else if (levelId < GameSettings::HOSPITAL_SCENE || levelId > GameSettings::TUNNELS_SCENE) {
    why = "level " + std::to_string(levelId) + " is not one of the levels 1 to 3";
  } else if (!IsRelayHost(addressRelay) || !IsPort(portRelay)) {
    why = "the relay \"" + addressRelay + ":" + std::to_string(portRelay) + "\" is not a host and port";
  } else if (!IsReversedAnnouncement() && (!IsDottedQuad(address) || !IsPort(port))) {
    why = "the host \"" + address + ":" + std::to_string(port) + "\" is not an IPv4 address and port";
  } else {
    return true;
  }
  return false;
}

char MatchName::ValidateChar(char typed) {
  if (!IsAsciiLetterOrDigit(typed)) return '\0';
  return typed >= 'a' && typed <= 'z' ? static_cast<char>(typed - 'a' + 'A') : typed;
}

// Refused characters are skipped rather than ending the name: "ab-c 1" becomes "ABC1". Whatever
// follows the sixteenth kept character is dropped.
std::string MatchName::Clean(const std::string& typed) {
  std::string out;
  for (char c : typed)
    if (char kept = ValidateChar(c); kept && out.size() < MAX_LENGTH) out += kept;
  return out;
}

bool MatchName::IsValid(const std::string& name) {
  // A name is valid when cleaning changes nothing, so "abc" fails because it would become "ABC",
  // and a "~" name fails until its prefix is removed.
  return !name.empty() && name.size() <= MAX_LENGTH && Clean(name) == name;
}

}  // namespace lurk
