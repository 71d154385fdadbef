/*
 * Encodes and decodes the part of a lobby answer that follows the transaction id. A receiver first
 * calls SplitLobbyAnswer, then tests the body with IsLobbyRefusal, and then uses the decoder for
 * the command it sent. The body does not say which command it answers or whether a list includes
 * data, so the caller has to remember both from the request.
 */
#include "engine/wire/LobbyResponse.h"

#include <limits>

#include "engine/wire/LobbyCursor.h"

namespace lurk {
namespace {

constexpr int64_t ID_MAX = std::numeric_limits<int64_t>::max();
constexpr std::string_view REFUSAL_PREFIX = "ERROR,";

bool ReadMatch(LobbyCursor& cursor, bool includeData, LobbyMatch& match, std::string& error) {
  if (!cursor.ReadInt(0, ID_MAX, match.id, error) || !cursor.Expect(',', error) ||
      !cursor.ReadQuoted(match.label, error)) {
    return false;
  }
  // `includeData` has to match the encoding. If it is false for a list that carries data, the
  // comma after the first label fails the '|' check in DecodeMatchList.
  if (!includeData) return true;
  int64_t count = 0;
  if (!cursor.Expect(',', error) || !cursor.ReadInt(0, ID_MAX, count, error)) return false;
  // The count comes from the line and may be huge, so nothing is reserved from it. The loop ends
  // with an error at the first entry that is not there.
  for (int64_t i = 0; i < count; ++i) {
    LobbyEntry entry;
    if (!cursor.Expect('|', error) || !cursor.ReadEntry(entry, error)) return false;
    match.data.push_back(std::move(entry));
  }
  return true;
}

}  // namespace

const char* LobbyRefusalName(LobbyRefusal refusal) {
  switch (refusal) {
    case LobbyRefusal::BAD_REQUEST: return "BAD_REQUEST";
    case LobbyRefusal::UNSUPPORTED: return "UNSUPPORTED";
    case LobbyRefusal::LINE_TOO_LONG: return "LINE_TOO_LONG";
    case LobbyRefusal::TOO_MANY_ENTRIES: return "TOO_MANY_ENTRIES";
    case LobbyRefusal::TOO_MANY_FILTERS: return "TOO_MANY_FILTERS";
    case LobbyRefusal::TOO_MANY_CONNECTIONS: return "TOO_MANY_CONNECTIONS";
    case LobbyRefusal::NOT_FOUND: return "NOT_FOUND";
    case LobbyRefusal::NOT_OWNER: return "NOT_OWNER";
    case LobbyRefusal::TOO_MUCH_WORK: return "TOO_MUCH_WORK";
    case LobbyRefusal::STORE_UNAVAILABLE: return "STORE_UNAVAILABLE";
  }
  // Covers a value outside the enum. Leaving out a default case lets compilers warn when a new
  // refusal has no name.
  return "BAD_REQUEST";
}

bool SplitLobbyAnswer(std::string_view line, std::string_view& transactionId, std::string_view& body) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t bar = line.find('|');
  if (bar == std::string_view::npos) return false;
  // Both views point into the text behind `line` and are valid only as long as it is. They stay
  // unset when there is no bar.
  transactionId = line.substr(0, bar);
  body = line.substr(bar + 1);
  return true;
}

std::string EncodeCreateAnswer(int64_t matchId, int64_t clientId) {
  return std::to_string(matchId) + "," + std::to_string(clientId);
}

std::string EncodeMatchList(const std::vector<LobbyMatch>& matches, bool includeData) {
  std::string body;
  for (const LobbyMatch& match : matches) {
    if (!body.empty()) body += '|';
    body += std::to_string(match.id) + "," + QuoteLobbyString(match.label);
    if (!includeData) continue;
    // Entries and matches are both separated by a bar, so the count is what tells them apart.
    // Match 7 "A" with one entry and match 9 "B" with none give `7,"A",1|1,hp,5|9,"B",0`.
    body += "," + std::to_string(match.data.size());
    for (const LobbyEntry& entry : match.data) body += "|" + EncodeLobbyEntry(entry);
  }
  return body;
}

std::string EncodeRefusal(LobbyRefusal refusal) {
  return std::string(REFUSAL_PREFIX) + LobbyRefusalName(refusal);
}

bool IsLobbyRefusal(std::string_view body, std::string& code) {
  if (body.substr(0, REFUSAL_PREFIX.size()) != REFUSAL_PREFIX) return false;
  // The code is passed on as it came, without a check against the known names, so callers may see
  // one that LobbyRefusalName never returns.
  code = std::string(body.substr(REFUSAL_PREFIX.size()));
  return true;
}

bool DecodeCreateAnswer(std::string_view body, int64_t& matchId, int64_t& clientId, std::string& error) {
  LobbyCursor cursor(body);
  // `matchId` is written before the rest is read, so it may have changed even when this returns
  // false.
  if (!cursor.ReadInt(0, ID_MAX, matchId, error) || !cursor.Expect(',', error) ||
      !cursor.ReadInt(0, ID_MAX, clientId, error)) {
    return false;
  }
  if (!cursor.AtEnd()) {
    error = cursor.ErrorAt("unexpected text after the answer");
    return false;
  }
  return true;
}

bool DecodeMatchList(std::string_view body, bool includeData, std::vector<LobbyMatch>& out,
                     std::string& error) {
  out.clear();
  LobbyCursor cursor(body);
  // An empty body is a valid answer: a list with no matches.
  if (cursor.AtEnd()) return true;
  while (true) {
    LobbyMatch match;
    if (!ReadMatch(cursor, includeData, match, error)) return false;
    // A match is added only once it is complete, so a failure inside one drops it and keeps those
    // before it.
    out.push_back(std::move(match));
    if (cursor.AtEnd()) return true;
    // A bar promises another match, so a trailing one makes the next ReadMatch fail.
    if (!cursor.Expect('|', error)) return false;
  }
}

}  // namespace lurk
