#pragma once
// The tunnels' monster player: in classic games the host counts down, then the tunnel lights
// blink out on both instances and the monster player appears next to the survivor. Once the
// train is called (`Finished`) the countdown is the shorter one and the lights stay out.
// Whether the survivor's lighter is lit and whether the train is called are the host's facts:
// only the host writes them, so the second player cannot switch off the end of the level.
#include "engine/core/Handle.h"
#include "game/net/MultiplayerEnemyManager.h"

namespace lurk {

class THTunnelsManager;

class TunnelsMultiplayerEnemyManager : public MultiplayerEnemyManager {
 public:
  NetworkVariable<bool> PlayerHasLight{{NetWritePermission::HostOnly, NetChannel::Reliable}, false};
  NetworkVariable<bool> Finished{{NetWritePermission::HostOnly, NetChannel::Reliable}, false};

  // Editor-set.
  Handle<THTunnelsManager> enemyManager;
  float timeToBlink = 30;
  float timeToBlinkFinished = 15;

  TunnelsMultiplayerEnemyManager();

  void DisableEnemyManager() override;

 protected:
  float TimeToBlink() const override { return Finished.Value() ? timeToBlinkFinished : timeToBlink; }
  float BlinkDuration() const override;
  void SwitchLevelLights(bool lightsActive) override;
};

// The level's two-player manager on the host of a two-player tunnels game, else none: the
// survivor's side is the one that writes what it knows.
TunnelsMultiplayerEnemyManager* TwoPlayerTunnels();

}  // namespace lurk
