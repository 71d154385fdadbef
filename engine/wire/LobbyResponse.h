#pragma once
// Answer lines of the lobby protocol: `{transaction id}|{response}` and "\n".
//   CREATE_MATCH    `{match id},{client id}`
//   DESTROY_MATCH   `{match id}`
//   GET_MATCH_LIST  matches joined by "|", each `{match id},"{label}"`, followed when data is
//                   included by `,{entry count}` and `|{entry}` for each entry
//   a refusal       `ERROR,{code}` (our own; a success never starts with a letter)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wire/LobbyEntry.h"

namespace lurk {

struct LobbyMatch {
  int64_t id = 0;
  std::string label;
  std::vector<LobbyEntry> data;
  bool operator==(const LobbyMatch&) const = default;
};

enum class LobbyRefusal {
  BAD_REQUEST,
  UNSUPPORTED,
  LINE_TOO_LONG,
  TOO_MANY_ENTRIES,
  TOO_MANY_FILTERS,
  TOO_MANY_CONNECTIONS,
  NOT_FOUND,
  NOT_OWNER,
  TOO_MUCH_WORK,  // a list request that would cost more than the lobby gives one request
  STORE_UNAVAILABLE,  // the lobby node cannot reach its shared record store just now
};

const char* LobbyRefusalName(LobbyRefusal refusal);

// Splits an answer line (without "\n") at its first "|". False when there is none.
bool SplitLobbyAnswer(std::string_view line, std::string_view& transactionId, std::string_view& body);

std::string EncodeCreateAnswer(int64_t matchId, int64_t clientId);
std::string EncodeMatchList(const std::vector<LobbyMatch>& matches, bool includeData);
std::string EncodeRefusal(LobbyRefusal refusal);

// True when the body is a refusal; `code` then holds its name.
bool IsLobbyRefusal(std::string_view body, std::string& code);

bool DecodeCreateAnswer(std::string_view body, int64_t& matchId, int64_t& clientId, std::string& error);

// Reads the matches of a list answer. When the answer cannot be read to its end, returns
// false with a message, and `out` holds the complete matches read before the faulty part.
bool DecodeMatchList(std::string_view body, bool includeData, std::vector<LobbyMatch>& out,
                     std::string& error);

}  // namespace lurk
