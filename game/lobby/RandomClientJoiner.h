#pragma once
// Joining a random match: lists the matches every 3 s and draws one of the random ones (no
// name, a host address, this version, usable by the record rules: games by name and
// reversed-role announcements are kept apart), then joins it as ClientJoiner does. The
// connected callback runs just before the client starts, as the random screen expects, and
// the level is always the hospital.
#include "game/lobby/ClientJoiner.h"

namespace lurk {

class RandomClientJoiner : public ClientJoiner {
 public:
  static constexpr float LIST_DELAY = 3;

  RandomClientJoiner(Behaviour& hostBehaviour, Handle<PlayMenuController> playMenuController,
                     ConnectedCallback connectedCallback, FailedCallback failedCallback = nullptr);

  // Whether a listed record is a random match this build may join (counted when refused).
  static bool IsJoinableRandomMatch(const MatchData& match);

 protected:
  void Lookup(std::function<void(std::optional<MatchData>, DynamoQueryState)> found) override;
  float RetryDelay() const override { return LIST_DELAY; }
};

}  // namespace lurk
