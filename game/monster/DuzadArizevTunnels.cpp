/*
 * Adjusts the base monster to the lighter, the tension manager's state and the player's floor, and
 * adds a periodic test that drops targets it cannot reach. The test runs before the base
 * behaviour, so the base works with the corrected target in the same frame. Apart from the
 * disappointment flag and the path timer, nothing is stored: light and manager state are queried
 * on each call.
 */
#include "game/monster/DuzadArizevTunnels.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/CommonUtils.h"
#include "game/items/Lighter.h"
#include "game/monster/THTunnelsManager.h"

namespace lurk {

// An unset lighter counts as unlit, so the monster then uses withoutFlashlightRange.
bool DuzadArizevTunnels::LighterLit() const {
  const Lighter* flame = lighterObj.Get();
  return flame && flame->IsLit();
}

// Gives null for an unset manager or one of another type; callers test for it and fall back to the
// ordinary behaviour.
const THTunnelsManager* DuzadArizevTunnels::Tension() const {
  return dynamic_cast<const THTunnelsManager*>(enemyManager.Get());
}

void DuzadArizevTunnels::ResetVars() {
  DuzadArizevBase::ResetVars();
  _isDisappointed = false;
  _validPathTimer = 0;
}

void DuzadArizevTunnels::UpdateMonsterBehaviour() {
  _validPathTimer += Time::deltaTime();
  if (_validPathTimer > checkPathValidTime) {
    if (!CanReachTargetPosition()) {
      if (_sawPlayer) _isDisappointed = true;
      // Targeting its own position abandons the unreachable place until another target is set.
      targetPosition = transform().position();
    }
    _validPathTimer = 0;
  }
  DuzadArizevBase::UpdateMonsterBehaviour();
}

void DuzadArizevTunnels::UpdateAgentSpeed(float speed) {
  const THTunnelsManager* tension = Tension();
  DuzadArizevBase::UpdateAgentSpeed(tension && tension->IsHard ? RUN_SPEED : speed);
}

void DuzadArizevTunnels::UpdateStoppingDistance() {
  const THTunnelsManager* tension = Tension();
  if (NavMeshAgent* navAgent = agent.Get())
    navAgent->stoppingDistance = _sawPlayer || (tension && tension->IsHard) ? FOLLOWING_PLAYER_STOPPING_DISTANCE
                                                                           : WANDERING_STOPPING_DISTANCE;
}

glm::vec3 DuzadArizevTunnels::GetWanderTarget() {
  return CommonUtils::RandomCircleAreaMinMax(PlayerPosition(), LighterLit() ? _cachedMinMaxRange : withoutFlashlightRange);
}

bool DuzadArizevTunnels::IsWanderPositionValid(const NavigationHit& hit) {
  if (!LighterLit() || IsWanderToleranceExtrapolated()) return CanReachThisPlace(hit);
  return DuzadArizevBase::IsWanderPositionValid(hit);
}

// Being upstairs and being in the dark widen the ring once, not twice: with the default 1.5, a
// ring of 6 to 14 becomes 9 to 21 in either case or both.
MinMaxRange DuzadArizevTunnels::GetWanderWadiusWithDecrement() {
  MinMaxRange range = DuzadArizevBase::GetWanderWadiusWithDecrement();
  const THTunnelsManager* tension = Tension();
  const bool dark = tension && !tension->IsLightEnabled() && !LighterLit();
  if (THTunnelsManager::IsPlayerUp() || dark) {
    range.rangeStart *= upWanderRadiusMultiply;
    range.rangeEnd *= upWanderRadiusMultiply;
  }
  return range;
}

}  // namespace lurk
