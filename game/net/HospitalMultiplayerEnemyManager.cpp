#include "game/net/HospitalMultiplayerEnemyManager.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "game/levels/LightController.h"
#include "game/net/GameNetworking.h"

namespace lurk {

HospitalMultiplayerEnemyManager::HospitalMultiplayerEnemyManager()
    : MultiplayerEnemyManager("HospitalMultiplayerEnemyManager") {
  DeclareVariable("_fuseBoxBroken", _fuseBoxBroken);
  DeclareVariable("IsLightEnabled", IsLightEnabled);
  DeclareClientRpc("ReceiveTensionStart", NetChannel::Reliable, &HospitalMultiplayerEnemyManager::ReceiveTensionStart);
  DeclareClientRpc("ReceiveTensionFinish", NetChannel::Reliable, &HospitalMultiplayerEnemyManager::ReceiveTensionFinish);
}

void HospitalMultiplayerEnemyManager::NotifyFuseBroke() { _fuseBoxBroken.Set(true); }

float HospitalMultiplayerEnemyManager::BlinkDuration() const {
  const LightController* lights = lightController.Get();
  return lights ? lights->blinkDurationRange.rangeEnd : 0;
}

Routine HospitalMultiplayerEnemyManager::TensionRoutine() {
  for (;;) {
    co_await WaitToBlinkTimer();
    SendClientRpc("ReceiveTensionStart");
    co_await Seconds(BlinkDuration());
    co_await WaitToTurnOnTimer();
    SendClientRpc("ReceiveTensionFinish");
  }
}

Routine HospitalMultiplayerEnemyManager::WaitToBlinkTimer() {
  float remaining = timeToBlink;
  float updateTimer = 0;
  for (;;) {
    remaining -= Time::deltaTime();
    if (remaining <= 0) co_return;
    TimerNetworked.Set(static_cast<int32_t>(std::nearbyint(remaining)));
    updateTimer += Time::deltaTime();
    if (updateTimer > UPDATE_SPAWN_POSITION_DELAY) {
      UpdateSpawnLocation(remaining);
      updateTimer = 0;
    }
    co_await NextFrame();
  }
}

void HospitalMultiplayerEnemyManager::ReceiveTensionStart() {
  ++_appearances;
  StartRoutine(Client_SetLightsEnabled(false));
}
void HospitalMultiplayerEnemyManager::ReceiveTensionFinish() { StartRoutine(Client_SetLightsEnabled(true)); }

Routine HospitalMultiplayerEnemyManager::Client_SetLightsEnabled(bool lightsActive) {
  const bool second = GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2;
  if (second) {
    Client_FadeIn();
    co_await Seconds(DELAY_BETWEEN_FADES);
  }
  LightController* lights = lightController.Get();
  if (!lightsActive) {
    if (lights && lights->LightIntensity() != LightLevel::LOW) lights->StartBlink();
    if (second) {
      Client_SetCounterEnabled(true);
      Client_SetSpawnedInLevel(true);
      // The countdown to the next appearance says nothing while this one lasts.
      if (Label* next = textMesh.Get()) next->text.clear();
    }
    co_await Seconds(BlinkDuration());
  } else {
    if (lights && !_fuseBoxBroken.Value()) lights->StartEnableAnimation();
    if (second) {
      Client_SetCounterEnabled(false);
      Client_SetSpawnedInLevel(false);
    }
    co_await Seconds(DELAY_BETWEEN_FADES);
  }
  if (second) Client_FadeOut();
}

void HospitalMultiplayerEnemyManager::DisableEnemyManager() { StopAllRoutines(); }

}  // namespace lurk
