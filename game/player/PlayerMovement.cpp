/*
 * Adds crouch speed and door pushing to the base walk. Touched doors are kept in a list, and each
 * physics step goes through it using the LocalMove and CurrentUsedSpeed that the base Update left
 * behind. The list holds handles, so a door that has gone is passed over.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/core/GenericManager.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerRig.h"
#include "game/player/PushableDoor.h"

namespace lurk {

void PlayerMovement::UpdateCurrentUsedSpeed() {
  if (crouch && crouch->CrouchStatus == Crouch::Status::DOWN)
    CurrentUsedSpeed = crouchSpeed;
  else
    BaseSpeedRule();
}

void PlayerMovement::AddDoor(Behaviour* door, int side) {
  if (!dynamic_cast<PushableDoor*>(door)) return;
  for (const TouchedDoor& d : currentCollidingDoorsComponents)
    if (d.door == door) return;
  // One entry per door, or a door touched twice would be pushed twice in a step.
  currentCollidingDoorsComponents.push_back({Handle<Behaviour>(door), side});
}

void PlayerMovement::RemoveDoor(Behaviour* door) {
  auto& doors = currentCollidingDoorsComponents;
  // Entries whose door no longer exists go out in the same pass.
  doors.erase(std::remove_if(doors.begin(), doors.end(), [&](const TouchedDoor& d) { return !d.door || d.door == door; }),
              doors.end());
}

bool PlayerMovement::TouchesDoor(const Behaviour* door) const {
  for (const TouchedDoor& d : currentCollidingDoorsComponents)
    if (d.door == door) return true;
  return false;
}

void PlayerMovement::FixedUpdate() {
  GenericManager* hub = PlayerRig::Hub();
  if (!hub) return;
  for (const TouchedDoor& touched : currentCollidingDoorsComponents) {
    auto* door = dynamic_cast<PushableDoor*>(touched.door.Get());
    if (!door) continue;
    if (hub->CurrentPlayerStatus == PlayerStatus::IDLE) {
      // A standing player needs no ray: each touched door is told 0.
      door->PlayerPushing(0);
      continue;
    }
    if (!camTransform) continue;
    glm::vec3 origin = camTransform->transform().position();
    if (door->HasDownPart()) origin.y -= downReachSubtractor;
    RaycastHit hit;
    // A door that is touched but not met by the ray gets no call at all, not a force of 0.
    if (Physics::Raycast(origin, LocalMove, hit, DOOR_REACH, hub->LayerDefault) && hit.tag() == DOOR_TAG &&
        door->OwnsCollider(*hit.collider))
      door->PlayerPushing(doorPushForce * CurrentUsedSpeed);
  }
}

}  // namespace lurk
