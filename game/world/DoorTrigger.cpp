/*
 * Turns the base class's enter and leave reports into door state. Each counted entry marks a face
 * as touched, and the last one to leave clears it; player-tagged colliders also add the door to
 * the local player's movement and remove it again.
 */
#include "game/world/DoorTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GameLayers.h"
#include "game/core/GenericManager.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

namespace {

constexpr const char* PLAYER_TAG = "Player";

PlayerMovement* LocalPlayerMovement() {
  GenericManager* hub = GenericManager::Instance.Get();
  return hub ? hub->PlayerMovement().Get() : nullptr;
}

}  // namespace

void DoorTrigger::ReportContact(bool value) {
  MovableDoor* d = door.Get();
  if (!d) return;
  // The door says which side is its front, so the same volume may report to either face.
  if (triggerSide == d->GetCorrectFrontSide())
    d->SetTouchingEntityByFront(value);
  else
    d->SetTouchingEntityByBack(value);
}

bool DoorTrigger::Counts(const Collider& other) const {
  return other.gameObject().layer != GameLayers::FALL_OBJECT_INDEX;
}

void DoorTrigger::OccupantEntered(Collider& other, bool /*first*/) {
  ReportContact(true);
  if (!other.gameObject().CompareTag(PLAYER_TAG)) return;
  if (PlayerMovement* movement = LocalPlayerMovement())
    if (MovableDoor* d = door.Get()) movement->AddDoor(d, static_cast<int>(triggerSide));
}

void DoorTrigger::OccupantLeft(const std::string& tag, bool last) {
  // The face stays touched while anyone else is still inside.
  if (last) ReportContact(false);
  // Not tied to `last`: the player lets go of the door even while others still touch this face.
  if (tag != PLAYER_TAG) return;
  if (PlayerMovement* movement = LocalPlayerMovement())
    if (MovableDoor* d = door.Get()) movement->RemoveDoor(d);
}

}  // namespace lurk
