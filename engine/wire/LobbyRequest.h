#pragma once
// A request line of the lobby protocol: `{command}|{transaction id}|{payload}` and "\n".
// The game sends GET_MATCH_LIST, CREATE_MATCH and DESTROY_MATCH; the other commands decode
// with their payload kept as raw text so a server can refuse them by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wire/LobbyEntry.h"

namespace lurk {

enum class LobbyCommand {
  GET_MATCH = 0,
  GET_MATCH_LIST = 1,
  CREATE_MATCH = 2,
  DESTROY_MATCH = 3,
  JOIN_MATCH = 4,
  LEAVE_MATCH = 5,
  SET_MATCH_DATA = 6,
};

enum class LobbyFilterOp { EQUALS = 0, NOT_EQUALS = 1, LIKE = 2, NOT_LIKE = 3, LESS = 4, GREATER = 5 };

struct LobbyFilter {
  LobbyEntry entry;
  LobbyFilterOp op = LobbyFilterOp::EQUALS;
  bool operator==(const LobbyFilter&) const = default;
};

constexpr size_t LOBBY_TRANSACTION_ID_LENGTH = 16;

struct LobbyRequest {
  LobbyCommand command = LobbyCommand::GET_MATCH_LIST;
  std::string transactionId;

  // CREATE_MATCH: the leading quoted string, the client limit and the record's entries.
  std::string label;
  int maxClients = 2;
  std::vector<LobbyEntry> entries;

  // DESTROY_MATCH.
  int64_t matchId = 0;

  // GET_MATCH_LIST.
  int page = 0;
  int perPage = 10;
  bool includeData = true;
  std::vector<LobbyFilter> filters;

  // Any other command: its payload as it came.
  std::string rawPayload;

  bool operator==(const LobbyRequest&) const = default;
};

// True for 16 characters of a-z, A-Z, 0-9.
bool IsLobbyTransactionId(std::string_view id);

// The line without its "\n". Every entry and filter must pass ValidateLobbyEntry.
std::string EncodeLobbyRequest(const LobbyRequest& request);

// Decodes one line (without "\n"; a trailing "\r" is tolerated). On failure returns false
// with a message naming the column; `out.transactionId` is already filled when the line got
// that far, so a refusal can still be addressed to its request.
bool DecodeLobbyRequest(std::string_view line, LobbyRequest& out, std::string& error);

}  // namespace lurk
