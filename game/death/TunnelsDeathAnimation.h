#pragma once
// Dying in the tunnels: after the train is called, a death with the lighter out of gas plays
// the final death's cues (the ambience stops, the game-over music starts) and shows why, yet
// a player with lives left still wakes up; waking up then brings the tunnels' own sound back.
#include "game/death/DeathAnimation.h"

namespace lurk {

class AmbientSound;
class LighterBatteryIndicator;
class THTunnelsManager;

class TunnelsDeathAnimation : public DeathAnimation {
 public:
  // Editor-set.
  Handle<GameObject> explanationText;
  Handle<LighterBatteryIndicator> lighterBatteryIndicator;
  Handle<lurk::AmbientSound> ambience;  // the level's ambience; on waking it plays again if on

 protected:
  void CheckPlayerInSky() override;
  void GoingRespawn() override;
  void ResetCameraFXOnSpawn() override { ResetQualityCameraFX(); }
};

}  // namespace lurk
