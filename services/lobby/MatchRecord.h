#pragma once
// One match as the lobby keeps it.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/wire/LobbyEntry.h"

namespace lurk {

struct MatchRecord {
  int64_t id = 0;
  uint64_t owner = 0;  // the connection that created it; only that one may destroy it
  std::string label;
  int maxClients = 2;
  std::vector<LobbyEntry> data;
  std::chrono::steady_clock::time_point created;
};

}  // namespace lurk
