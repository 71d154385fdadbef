#include "game/lobby/MatchData.h"

#include <limits>

#include "game/core/GameSettings.h"

namespace lurk {

namespace {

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
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    error = std::string(entry ? "not an INT of int range: \"" : "missing key \"") + key + "\"";
    return false;
  }
  out = static_cast<int>(*value);
  return true;
}

}  // namespace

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
  if (!ReadString(data, "Name", m.name, error) || !ReadString(data, "Address", m.address, error) ||
      !ReadString(data, "Address Relay", m.addressRelay, error) || !ReadInt(data, "Port", m.port, error) ||
      !ReadInt(data, "Port Relay", m.portRelay, error) || !ReadString(data, "Version", m.version, error) ||
      !ReadInt(data, "Horrific", horrific, error) || !ReadInt(data, "Level", m.levelId, error))
    return std::nullopt;
  m.horrificMode = horrific == 1;
  return m;
}

bool MatchData::IsCompatible() const { return version == GameSettings::ApplicationVersion; }

}  // namespace lurk
