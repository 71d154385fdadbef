/*
 * Sets a flag on the linked WalkAreaLimit when the player's collider enters this volume and clears
 * it when that collider leaves. Other colliders and an unset link change nothing.
 */
#include "game/player/AllowedAreaTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/GenericManager.h"
#include "game/player/WalkAreaLimit.h"

namespace lurk {

namespace {
bool IsPlayerCollider(const Collider* other) {
  // Without a hub the literal tag "Player" decides.
  const GenericManager* hub = GenericManager::Instance.Get();
  return other && other->gameObject().CompareTag(hub ? hub->CurrentPlayerTriggerTag : "Player");
}
}  // namespace

void AllowedAreaTrigger::OnTriggerEnter(Collider* other) {
  if (IsPlayerCollider(other))
    if (WalkAreaLimit* limit = walkAreaLimit.Get()) limit->IsInAllowedArea = true;
}

void AllowedAreaTrigger::OnTriggerExit(Collider* other) {
  if (IsPlayerCollider(other))
    if (WalkAreaLimit* limit = walkAreaLimit.Get()) limit->IsInAllowedArea = false;
}

}  // namespace lurk
