/*
 * Static lookups that ask the level hub afresh on each call and store nothing, so a change of body
 * or status shows at once. Pointers come back null when there is no hub, and callers must check
 * them.
 */
#include "game/player/PlayerRig.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CharacterController.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/player/CameraLook.h"
#include "game/player/PlayerInteractor.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

GenericManager* PlayerRig::Hub() { return GenericManager::Instance.Get(); }

CharacterController* PlayerRig::Controller() {
  GenericManager* hub = Hub();
  return hub ? hub->CharacterController().Get() : nullptr;
}

SimplePlayerMovement* PlayerRig::Movement() {
  GenericManager* hub = Hub();
  return hub ? hub->PlayerMovement().Get() : nullptr;
}

CameraLook* PlayerRig::Look() {
  GenericManager* hub = Hub();
  return hub ? hub->CameraLook().Get() : nullptr;
}

PlayerInteractor* PlayerRig::Interactor() {
  // The search starts at the movement's object, so without a movement there is no hand either.
  SimplePlayerMovement* movement = Movement();
  return movement ? movement->gameObject().GetComponentInChildren<PlayerInteractor>() : nullptr;
}

PlayerStatus PlayerRig::Status() {
  GenericManager* hub = Hub();
  return hub ? hub->CurrentPlayerStatus : PlayerStatus::IDLE;
}

void PlayerRig::SetStatus(PlayerStatus status) {
  // Without a hub the new status is dropped and Status() goes on answering IDLE.
  if (GenericManager* hub = Hub()) hub->CurrentPlayerStatus = status;
}

bool PlayerRig::IsSecondPlayer() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2; }

}  // namespace lurk
