#include "game/world/BoardBarrier.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameLayers.h"
#include "game/core/GenericManager.h"
#include "game/items/HospitalInventoryMenu.h"
#include "game/net/GameNetworking.h"
#include "game/world/MovableDoor.h"

namespace lurk {

namespace {
float RandomSigned(const MinMaxRange& range) {
  return range.GetRandomValue() * (Random::Value() > 0.5f ? 1.0f : -1.0f);
}
}  // namespace

BoardBarrier::BoardBarrier() : NetworkBehaviour("BoardBarrier") {
  DeclareClientRpc("BrokeRPC", NetChannel::Reliable, &BoardBarrier::BrokeRPC);
}

void BoardBarrier::Broke() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    BrokeRPC();
  else
    SendClientRpc("BrokeRPC");
}

bool BoardBarrier::DoorCleared() const {
  for (const Handle<BoardBarrier>* other : {&plankA, &plankB})
    if (const BoardBarrier* plank = other->Get(); plank && !plank->Gone()) return false;
  return true;
}

bool BoardBarrier::LastBoardOfTheLevel() const {
  for (const BoardBarrier* board : gameObject().scene().FindObjectsOfType<BoardBarrier>(true))
    if (!board->Gone()) return false;
  return true;
}

void BoardBarrier::BrokeRPC() {
  // A repeated broadcast for a board already off changes nothing.
  if (_gone) return;
  _gone = true;
  gameObject().SetActive(false);
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2) {
    if (DoorCleared())
      if (MovableDoor* door = unlockingDoor.Get()) door->SetInteractable();
    // One crowbar opens every boarded door: it is spent with the last board, not at the
    // first door cleared.
    const GenericManager* manager = GenericManager::Instance.Get();
    auto* inventory = manager ? dynamic_cast<HospitalInventoryMenu*>(manager->inventoryMenu.Get()) : nullptr;
    if (inventory && LastBoardOfTheLevel()) inventory->SetCrowbarIconActive(false);
    Throw();
  }
  if (AudioSource* crack = audioSource.Get()) {
    crack->pitch = pitchRange.GetRandomValue();
    crack->Play();
  }
}

void BoardBarrier::Throw() {
  Rigidbody* loose = body.Get();
  if (!loose) return;
  GameObject& board = loose->gameObject();
  board.layer = GameLayers::FALL_OBJECT_INDEX;
  board.SetActive(true);
  loose->SetKinematic(false);
  // The push is the board's own: a boarded door placed at any yaw throws its boards off its
  // nailed face.
  loose->AddForce(transform().rotation() * pushForceMult * pushForceRange.GetRandomValue() +
                      Random::InsideUnitSphere() * unitSphereMult,
                  ForceMode::VelocityChange);
  loose->AddTorque({RandomSigned(startTorqueRange), RandomSigned(startTorqueRange), RandomSigned(startTorqueRange)},
                   ForceMode::VelocityChange);
}

}  // namespace lurk
