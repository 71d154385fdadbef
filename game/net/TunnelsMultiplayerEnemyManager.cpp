#include "game/net/TunnelsMultiplayerEnemyManager.h"

#include "game/core/GenericManager.h"
#include "game/monster/THTunnelsManager.h"
#include "game/net/GameNetworking.h"

namespace lurk {

TunnelsMultiplayerEnemyManager::TunnelsMultiplayerEnemyManager()
    : MultiplayerEnemyManager("TunnelsMultiplayerEnemyManager") {
  DeclareVariable("PlayerHasLight", PlayerHasLight);
  DeclareVariable("Finished", Finished);
}

float TunnelsMultiplayerEnemyManager::BlinkDuration() const {
  const THTunnelsManager* tension = enemyManager.Get();
  return tension ? tension->GetMaxDurationRange() : 0;
}

void TunnelsMultiplayerEnemyManager::SwitchLevelLights(bool lightsActive) {
  THTunnelsManager* tension = enemyManager.Get();
  if (!tension) return;
  // Once the train is called the lights blink only while they are still on, and stay out.
  // The tension manager's object is switched off in two-player games, so its light routines
  // run here.
  if (!lightsActive && (!Finished.Value() || tension->IsLightEnabled())) StartRoutine(tension->Blink());
  if (lightsActive && !Finished.Value()) StartRoutine(tension->SetLightsEnabledRoutine(true));
}

void TunnelsMultiplayerEnemyManager::DisableEnemyManager() { StopAllRoutines(); }

TunnelsMultiplayerEnemyManager* TwoPlayerTunnels() {
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_1) return nullptr;
  GenericManager* manager = GenericManager::Instance.Get();
  return manager ? dynamic_cast<TunnelsMultiplayerEnemyManager*>(manager->multiplayerEnemyManager.Get()) : nullptr;
}

}  // namespace lurk
