/*
 * Supplies the lookup step for joining without a name: it fetches the whole list, drops records
 * that are named, of another version or unusable, and draws one of the rest at random. The result
 * goes back through found, at once when there is no database and otherwise from the list's
 * callback. The base class is given an empty name because nothing here is searched by name.
 */
#include "game/lobby/RandomClientJoiner.h"

#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/lobby/RandomServerCreator.h"
#include "game/net/NetRefusals.h"

namespace lurk {

RandomClientJoiner::RandomClientJoiner(Behaviour& hostBehaviour, Handle<PlayMenuController> playMenuController,
                                       ConnectedCallback connectedCallback, FailedCallback failedCallback)
    : ClientJoiner(hostBehaviour, "", playMenuController, {}, std::move(connectedCallback), nullptr,
                   std::move(failedCallback)) {}

bool RandomClientJoiner::IsJoinableRandomMatch(const MatchData& match) {
  if (!match.name.empty() || match.IsReversedAnnouncement()) return false;  // a game by name: not ours to take
  if (!match.IsCompatible()) {
    NetRefusals::Count("lobby record of another version");
    return false;
  }
  std::string why;
  if (!match.IsUsable(why)) {
    NetRefusals::Count("lobby record", why);
    return false;
  }
  return true;
}

void RandomClientJoiner::Lookup(std::function<void(std::optional<MatchData>, DynamoQueryState)> found) {
  DynamoDatabase* db = DynamoDatabase::Instance.Get();
  if (!db) {
    found(std::nullopt, DynamoQueryState::FAULTED);
    return;
  }
  db->GetGameList([found = std::move(found)](std::vector<MatchData> matches, DynamoQueryState state) {
    std::vector<MatchData> joinable;
    for (MatchData& m : matches)
      if (IsJoinableRandomMatch(m)) joinable.push_back(std::move(m));
    if (joinable.empty()) {
      // Even without a match the query has to end: RUNNING reads as not finished, so it is passed
      // on as FAULTED. COMPLETED stays, meaning the list was read but held nothing to join.
      found(std::nullopt, state == DynamoQueryState::RUNNING ? DynamoQueryState::FAULTED : state);
      return;
    }
    MatchData drawn = joinable[static_cast<size_t>(Random::Range(0, static_cast<int>(joinable.size())))];
    // The record's own mode and level are overridden, so one that claims level 3 is still joined
    // as RANDOM_LEVEL, 1.
    drawn.horrificMode = true;
    drawn.levelId = RandomServerCreator::RANDOM_LEVEL;
    found(std::move(drawn), DynamoQueryState::COMPLETED);
  });
}

}  // namespace lurk
