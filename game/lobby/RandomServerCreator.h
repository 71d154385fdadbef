#pragma once
// Hosting a random match: an unnamed Horrific match on the hospital, published like a named
// one; once the second player is there the play menu selects that level.
#include "engine/core/Handle.h"
#include "game/lobby/ServerCreator.h"

namespace lurk {

class PlayMenuController;

class RandomServerCreator : public ServerCreator {
 public:
  static constexpr int RANDOM_LEVEL = 1;

  RandomServerCreator(Behaviour& hostBehaviour, Handle<PlayMenuController> playMenuController,
                      ConnectedCallback connectedCallback);

 protected:
  MatchData Record(const std::string& ip, int port) const override;
  void OnConnected() override;

 private:
  Handle<PlayMenuController> _playMenuController;
};

}  // namespace lurk
