/*
 * Plugs the hospital's lights into the shared tension cycle: the base class calls
 * SwitchLevelLights when an appearance starts and ends, and takes its blink waits from
 * BlinkDuration. Two replicated flags, written by the host, carry the fuse box and flashlight
 * state to the second player.
 */
#include "game/net/HospitalMultiplayerEnemyManager.h"

#include "game/levels/LightController.h"

namespace lurk {

HospitalMultiplayerEnemyManager::HospitalMultiplayerEnemyManager()
    : MultiplayerEnemyManager("HospitalMultiplayerEnemyManager") {
  DeclareVariable("_fuseBoxBroken", _fuseBoxBroken);
  DeclareVariable("IsLightEnabled", IsLightEnabled);
}

void HospitalMultiplayerEnemyManager::NotifyFuseBroke() { _fuseBoxBroken.Set(true); }

// Uses the fixed end of the blink range rather than a rolled value, so repeated calls agree;
// without a light controller the wait is 0.
float HospitalMultiplayerEnemyManager::BlinkDuration() const {
  const LightController* lights = lightController.Get();
  return lights ? lights->blinkDurationRange.rangeEnd : 0;
}

void HospitalMultiplayerEnemyManager::SwitchLevelLights(bool lightsActive) {
  LightController* lights = lightController.Get();
  if (!lights) return;
  // Lights already at LOW are left alone, so they do not blink a second time.
  if (!lightsActive && lights->LightIntensity() != LightLevel::LOW) lights->StartBlink();
  // A broken fuse box keeps the lights out.
  if (lightsActive && !_fuseBoxBroken.Value()) lights->StartEnableAnimation();
}

void HospitalMultiplayerEnemyManager::DisableEnemyManager() { StopAllRoutines(); }

// The cast yields null when the level's manager is of another kind, so callers must test the
// result.
HospitalMultiplayerEnemyManager* TwoPlayerHospital() {
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_1) return nullptr;
  GenericManager* manager = GenericManager::Instance.Get();
  return manager ? dynamic_cast<HospitalMultiplayerEnemyManager*>(manager->multiplayerEnemyManager.Get()) : nullptr;
}

}  // namespace lurk
