#pragma once
// The outcome of one lobby request, handed to the main thread by LobbyClient::TakeResults.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/wire/LobbyRequest.h"
#include "engine/wire/LobbyResponse.h"

namespace lurk {

struct LobbyResult {
  uint64_t request = 0;  // the number the request call returned
  LobbyCommand command = LobbyCommand::GET_MATCH_LIST;
  bool success = false;
  // Why it failed; on a list that could be read only in part, what was wrong with the rest.
  std::string error;
  int64_t matchId = 0;   // CREATE_MATCH
  int64_t clientId = 0;  // CREATE_MATCH
  std::vector<LobbyMatch> matches;  // GET_MATCH_LIST, in the order received
};

}  // namespace lurk
