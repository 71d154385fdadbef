/*
 * Overrides the base monster's speed, stopping distance and wander choice according to two outside
 * conditions: the state of the fuse box and whether the player has a light. Both are read afresh
 * on each call, so a change takes effect without any reset.
 */
#include "game/monster/DuzadArizevHospital.h"

#include "engine/nav/NavMeshAgent.h"
#include "game/core/CommonUtils.h"
#include "game/monster/THHospitalManager.h"
#include "game/world/FuseBox.h"

namespace lurk {

// A manager that is unset or of another type counts as the player having a light, which keeps the
// ordinary ring and rules.
bool DuzadArizevHospital::PlayerHasLight() const {
  const auto* tension = dynamic_cast<const THHospitalManager*>(enemyManager.Get());
  return !tension || tension->PlayerHavesALight();
}

void DuzadArizevHospital::UpdateAgentSpeed(float speed) {
  const FuseBox* box = fuseBox.Get();
  DuzadArizevBase::UpdateAgentSpeed(box && box->IsBroken() ? RUN_SPEED : speed);
}

void DuzadArizevHospital::UpdateStoppingDistance() {
  if (NavMeshAgent* navAgent = agent.Get())
    navAgent->stoppingDistance =
        _sawPlayer || !PlayerHasLight() ? FOLLOWING_PLAYER_STOPPING_DISTANCE : WANDERING_STOPPING_DISTANCE;
}

glm::vec3 DuzadArizevHospital::GetWanderTarget() {
  return CommonUtils::RandomCircleAreaMinMax(PlayerPosition(),
                                             PlayerHasLight() ? _cachedMinMaxRange : withoutFlashlightRange);
}

bool DuzadArizevHospital::IsWanderPositionValid(const NavigationHit& hit) {
  if (!PlayerHasLight() || IsWanderToleranceExtrapolated()) return CanReachThisPlace(hit);
  return DuzadArizevBase::IsWanderPositionValid(hit);
}

}  // namespace lurk
