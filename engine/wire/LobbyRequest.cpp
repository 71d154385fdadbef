/*
 * Turns a lobby request into its line and back. Decoding first reads the command and transaction
 * id, then hands the rest to a second cursor and to the reader for that command; commands without
 * a reader keep their payload as raw text. The encoder and the decoder spell out the same field
 * order separately, so a change to one has to be made in the other as well. The encoder does not
 * check the id, the entries or the numeric ranges.
 */
#include "engine/wire/LobbyRequest.h"

#include <limits>

#include "engine/wire/LobbyCursor.h"

namespace lurk {
namespace {

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The cursor reads 64-bit numbers, so this bound is what keeps the later casts to int from losing
// digits.
constexpr int64_t INT_MAX_VALUE = std::numeric_limits<int>::max();
constexpr int64_t MATCH_ID_MAX = std::numeric_limits<int64_t>::max();

bool DecodeCreate(LobbyCursor& cursor, LobbyRequest& out, std::string& error) {
  int64_t maxClients = 0;
  if (!cursor.ReadQuoted(out.label, error) || !cursor.Expect(',', error) ||
      !cursor.ReadInt(0, INT_MAX_VALUE, maxClients, error)) {
    return false;
  }
  out.maxClients = static_cast<int>(maxClients);
  // Entries are read for as long as a bar follows. Anything else ends the loop without an error
  // here, and DecodeLobbyRequest then rejects the leftover text.
  while (cursor.Take('|')) {
    LobbyEntry entry;
    if (!cursor.ReadEntry(entry, error)) return false;
    out.entries.push_back(std::move(entry));
  }
  return true;
}

bool DecodeList(LobbyCursor& cursor, LobbyRequest& out, std::string& error) {
  int64_t page = 0, perPage = 0, includeData = 0;
  if (!cursor.ReadInt(0, INT_MAX_VALUE, page, error) || !cursor.Expect(',', error) ||
      !cursor.ReadInt(0, INT_MAX_VALUE, perPage, error) || !cursor.Expect(',', error) ||
      !cursor.ReadInt(0, 1, includeData, error)) {
    return false;
  }
  out.page = static_cast<int>(page);
  out.perPage = static_cast<int>(perPage);
  out.includeData = includeData == 1;
  while (cursor.Take('|')) {
    LobbyFilter filter;
    int64_t op = 0;
    // A filter is an entry with one more field: `1,level,5,4` is the INT entry level = 5 with op
    // 4, LESS. This works because an unquoted value ends at a comma.
    if (!cursor.ReadEntry(filter.entry, error) || !cursor.Expect(',', error) ||
        !cursor.ReadInt(0, 5, op, error)) {
      return false;
    }
    // The 0 to 5 range read above has to keep matching the values of LobbyFilterOp.
    filter.op = static_cast<LobbyFilterOp>(op);
    out.filters.push_back(std::move(filter));
  }
  return true;
}

}  // namespace

bool IsLobbyTransactionId(std::string_view id) {
  if (id.size() != LOBBY_TRANSACTION_ID_LENGTH) return false;
  for (char c : id) {
    if (!IsAlnum(c)) return false;
  }
  return true;
}

std::string EncodeLobbyRequest(const LobbyRequest& request) {
  std::string line = std::to_string(static_cast<int>(request.command)) + "|" +
                     request.transactionId + "|";
  switch (request.command) {
    case LobbyCommand::CREATE_MATCH:
      line += QuoteLobbyString(request.label) + "," + std::to_string(request.maxClients);
      for (const LobbyEntry& entry : request.entries) line += "|" + EncodeLobbyEntry(entry);
      break;
    case LobbyCommand::DESTROY_MATCH:
      line += std::to_string(request.matchId);
      break;
    case LobbyCommand::GET_MATCH_LIST:
      line += std::to_string(request.page) + "," + std::to_string(request.perPage) + "," +
              (request.includeData ? "1" : "0");
      for (const LobbyFilter& filter : request.filters) {
        line += "|" + EncodeLobbyEntry(filter.entry) + "," +
                std::to_string(static_cast<int>(filter.op));
      }
      break;
    default:
      // The payload goes out untouched, so a newline in it would split the line in two.
      line += request.rawPayload;
      break;
  }
  return line;
}

bool DecodeLobbyRequest(std::string_view line, LobbyRequest& out, std::string& error) {
  // Clears what an earlier call left behind; the entries and filters are appended to, so old ones
  // would otherwise stay in the result.
  out = LobbyRequest{};
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  LobbyCursor cursor(line);
  int64_t command = 0;
  if (!cursor.ReadInt(0, std::numeric_limits<int64_t>::max(), command, error) ||
      !cursor.Expect('|', error)) {
    return false;
  }
  size_t idStart = cursor.Position();
  size_t idEnd = line.find('|', idStart);
  // Without a second bar, `idEnd` is npos and serves as the length, which takes the rest of the
  // line. The check below then refuses it even if those characters form a valid id.
  std::string_view id = line.substr(idStart, idEnd == std::string_view::npos ? idEnd : idEnd - idStart);
  if (!IsLobbyTransactionId(id) || idEnd == std::string_view::npos) {
    error = "column " + std::to_string(idStart + 1) +
            ": expected a transaction id of 16 letters and digits, then '|'";
    return false;
  }
  // Stored before the command is checked, so that the refusal of an unknown command can still
  // carry the id.
  out.transactionId = std::string(id);
  // ReadInt has already excluded negative numbers, so the upper bound is enough to make the cast
  // below name a real command.
  if (command > static_cast<int64_t>(LobbyCommand::SET_MATCH_DATA)) {
    error = "column 1: unknown command " + std::to_string(command);
    return false;
  }
  out.command = static_cast<LobbyCommand>(command);
  std::string_view payload = line.substr(idEnd + 1);
  // The offset keeps columns relative to the whole line. With a one-digit command the payload
  // starts at offset 19 (1 + 1 + 16 + 1), so its first character is column 20.
  LobbyCursor body(payload, idEnd + 1);
  bool ok = true;
  switch (out.command) {
    case LobbyCommand::CREATE_MATCH:
      ok = DecodeCreate(body, out, error);
      break;
    case LobbyCommand::DESTROY_MATCH:
      ok = body.ReadInt(0, MATCH_ID_MAX, out.matchId, error);
      break;
    case LobbyCommand::GET_MATCH_LIST:
      ok = DecodeList(body, out, error);
      break;
    default:
      // A payload ending in "\r" would lose it on the way back: the line end takes one.
      if (!payload.empty() && payload.back() == '\r') {
        error = "column " + std::to_string(line.size()) + ": a carriage return before the line end";
        return false;
      }
      out.rawPayload = std::string(payload);
      return true;
  }
  // The command readers stop after their last field, so trailing text such as the "x" in "12x|"
  // style leftovers or a stray comma is caught here for all three of them.
  if (ok && !body.AtEnd()) {
    error = body.ErrorAt("unexpected text after the payload");
    ok = false;
  }
  return ok;
}

}  // namespace lurk
