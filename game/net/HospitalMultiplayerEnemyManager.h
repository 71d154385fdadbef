#pragma once
// The hospital's monster player: in classic games the host counts down, then the lights go
// out on both instances and the monster player appears next to the survivor until the next
// countdown; a broken fuse box keeps the lights out.
#include "engine/core/Handle.h"
#include "game/net/MultiplayerEnemyManager.h"

namespace lurk {

class LightController;

class HospitalMultiplayerEnemyManager : public MultiplayerEnemyManager {
 public:
  NetworkVariable<bool> _fuseBoxBroken{{NetWritePermission::HostOnly, NetChannel::Reliable}, false};
  NetworkVariable<bool> IsLightEnabled{{NetWritePermission::HostOnly, NetChannel::ReliableSequenced}, false};

  Handle<LightController> lightController;
  float timeToBlink = 30;

  HospitalMultiplayerEnemyManager();

  void NotifyFuseBroke();
  void DisableEnemyManager() override;

 protected:
  float TimeToBlink() const override { return timeToBlink; }
  float BlinkDuration() const override;
  void SwitchLevelLights(bool lightsActive) override;
};

// The level's two-player manager on the host of a two-player hospital game, else none: the
// survivor's side writes whether its flashlight shines.
HospitalMultiplayerEnemyManager* TwoPlayerHospital();

}  // namespace lurk
