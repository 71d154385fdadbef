#include "game/lobby/RandomServerCreator.h"

#include "game/ui/PlayMenuController.h"

namespace lurk {

RandomServerCreator::RandomServerCreator(Behaviour& hostBehaviour, Handle<PlayMenuController> playMenuController,
                                         ConnectedCallback connectedCallback)
    : ServerCreator(hostBehaviour, "", RANDOM_LEVEL, std::move(connectedCallback)),
      _playMenuController(playMenuController) {}

MatchData RandomServerCreator::Record(const std::string& ip, int port) const {
  // Random games are always Horrific; the record says so, so that what it claims is true.
  MatchData m = ServerCreator::Record(ip, port);
  m.horrificMode = true;
  return m;
}

void RandomServerCreator::OnConnected() {
  if (PlayMenuController* menu = _playMenuController.Get()) menu->Select(RANDOM_LEVEL);
}

}  // namespace lurk
