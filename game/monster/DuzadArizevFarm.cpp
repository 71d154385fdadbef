/*
 * Layers a timed reachability check and a lure to a fixed place over the base monster.
 * UpdateMonsterBehaviour re-tests the paths on a timer, and the cached answer feeds sight, wander
 * sounds and the choice of wander points. RunToTheHouse starts a routine that hands over through
 * flags: _deciding holds the monster still, _forceWanderToHouse turns the next Wander into the
 * trip, and _goingToHouse keeps the base behaviour out until the run ends. ResetVars clears all
 * three.
 */
#include "game/monster/DuzadArizevFarm.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/terrain/Terrain.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/levels/Rain.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THManagerBase.h"

namespace lurk {

void DuzadArizevFarm::OnEnable() {
  DuzadArizevBase::OnEnable();
  AudioSource* loud = loudHoarAudioSource.Get();
  if (AudioClipRef roar = CommonUtils::RandomItem(hoarSounds); loud && roar) {
    loud->clip = roar;
    loud->Play();
  }
}

// The lure routine may be stopped between switching the senses off and on again, so they are
// switched on here; otherwise the monster could come back deaf and blind.
void DuzadArizevFarm::OnDisable() {
  DuzadArizevBase::OnDisable();
  StopAllRoutines();
  SetSensesEnabled(true);
}

void DuzadArizevFarm::ResetVars() {
  DuzadArizevBase::ResetVars();
  _isDisappointed = false;
  _forceWanderToHouse = false;
  _goingToHouse = false;
  _deciding = false;
  _validPathTimer = 0;
}

void DuzadArizevFarm::SetSensesEnabled(bool on) {
  if (EnemySense* sense = enemySense.Get()) sense->SetEnabled(on);
}

bool DuzadArizevFarm::ManagerWaitsToRemove() const {
  const THManagerBase* tension = enemyManager.Get();
  return tension && tension->WaitingToDisappear();
}

// The three flags cover the lure from the pause to the end of the run, so a second call during any
// of them is ignored instead of starting a competing routine.
void DuzadArizevFarm::RunToTheHouse() {
  if (!gameObject().activeInHierarchy() || _goingToHouse || _deciding || _forceWanderToHouse) return;
  _houseRoutine = StartRoutine(ReturnToHouseAnimation());
}

// With the default values the senses stay off for 5 to 6 seconds: a pause of 1 to 2, then 4 more
// while the run is under way. The run itself does not wait for the second delay.
Routine DuzadArizevFarm::ReturnToHouseAnimation() {
  _deciding = true;
  targetPosition = transform().position();
  SetSensesEnabled(false);
  co_await Seconds(timeToDecideGoToHouse.GetRandomValue());
  _deciding = false;
  _forceWanderToHouse = true;
  // Sets the wander timer to its full delay, so the trip falls due now instead of after the rest
  // of the current wait.
  RequestWander();
  co_await Seconds(timeToReactivateSense);
  SetSensesEnabled(true);
}

void DuzadArizevFarm::UpdateMonsterBehaviour() {
  if (_goingToHouse) {
    DuzadArizevBase::UpdateAgentSpeed(RUN_SPEED);
    // EnemySense reads this flag for its update rate and hearing range, so clearing it each frame
    // of the run keeps both at their calm values.
    if (GenericManager* hub = GenericManager::Instance.Get()) hub->EnemyFollowing = false;
    // The run ends on arrival or when an attack is possible; the same frame then carries on into
    // the normal behaviour below.
    if (!_canAttack && !_inDestination) return;
    _goingToHouse = false;
  }
  _validPathTimer += Time::deltaTime();
  if (_validPathTimer > checkPathValidTime) {
    // Between checks the cached answer can be up to checkPathValidTime old, which spares a path
    // query on every sight test.
    _canReachPlayerCached = CanReachPlayer();
    if (!CanReachTargetPosition()) {
      if (_sawPlayer) _isDisappointed = true;
      // Its own position as the target drops the unreachable one, leaving nowhere to walk until a
      // new target is chosen.
      targetPosition = transform().position();
    }
    _validPathTimer = 0;
  }
  // Deciding whether to answer the bell: it stands still.
  if (_deciding) return;
  DuzadArizevBase::UpdateMonsterBehaviour();
}

bool DuzadArizevFarm::IsPlayerInSight() const { return DuzadArizevBase::IsPlayerInSight() && _canReachPlayerCached; }

void DuzadArizevFarm::Stopped() {
  DuzadArizevBase::Stopped();
  _getterGoingFarAway = Random::Value() < probabilityToGoFarAway;
}

// It runs until its first stop after appearing, and whenever the tension manager waits for it
// to leave.
void DuzadArizevFarm::UpdateAgentSpeed(float speed) {
  // The speed passed in is overridden, not scaled: with _stopTimes still 0 even a walking request
  // becomes RUN_SPEED.
  DuzadArizevBase::UpdateAgentSpeed(_stopTimes == 0 || ManagerWaitsToRemove() ? RUN_SPEED : speed);
}

void DuzadArizevFarm::PlayWanderSound() {
  if (_isDisappointed && !_canReachPlayerCached) return;
  DuzadArizevBase::PlayWanderSound();
}

void DuzadArizevFarm::OpenNearbyDoor(GameObject* doorObject) {
  if (doorObject && doorObject->CompareTag("Slide Door")) return;
  DuzadArizevBase::OpenNearbyDoor(doorObject);
}

// The flag is copied first and cleared only after the base call, because GetWanderTarget and
// IsWanderPositionValid read it to aim at the house and accept the point.
void DuzadArizevFarm::Wander() {
  const bool forced = _forceWanderToHouse;
  DuzadArizevBase::Wander();
  if (!forced) return;
  _goingToHouse = true;
  _forceWanderToHouse = false;
}

bool DuzadArizevFarm::IsWanderPositionValid(const NavigationHit& hit) {
  if (_forceWanderToHouse) return true;
  // With the player out of reach, or the wander overdue by more than TOLERANCE_TO_FORCE_WANDER,
  // being reachable is enough, so the monster is not left without a destination.
  if (!_canReachPlayerCached || IsWanderToleranceExtrapolated()) return CanReachThisPlace(hit);
  return DuzadArizevBase::IsWanderPositionValid(hit);
}

glm::vec3 DuzadArizevFarm::GetWanderTarget() {
  if (_forceWanderToHouse && housePosition) return CommonUtils::RandomCircleAreaMinMax(housePosition->transform(), smallRandomWanderRadius);
  return DuzadArizevBase::GetWanderTarget();
}

// The cases exclude one another and disappointment comes first. With the default multipliers a
// ring of 6 to 14 becomes 9 to 28 when disappointed, 6 to 28 when leaving or going far away, and
// 3.6 to 8.4 when the player is inside.
MinMaxRange DuzadArizevFarm::GetCurrentWanderRadius() {
  MinMaxRange range = GetWanderWadiusWithDecrement();
  const Rain* storm = rain.Get();
  if (_isDisappointed) {
    range.rangeStart *= disappointedProximityMinMultiply;
    range.rangeEnd *= disappointedProximityMaxMultiply;
  } else if (ManagerWaitsToRemove() || (_stopTimes >= 3 && _getterGoingFarAway)) {
    range.rangeEnd *= waitingToDisappearWanderMult;
  } else if (storm && storm->PlayerInsidePlace()) {
    range.rangeStart *= insideHouseProximityMinMultiply;
    range.rangeEnd *= insideHouseProximityMaxMultiply;
  }
  return range;
}

AudioClipRef DuzadArizevFarm::GetFootstepPlayAudio() {
  const GenericManager* hub = GenericManager::Instance.Get();
  // The ray starts half a unit above the monster's origin, so it does not begin inside the ground,
  // and with length 1 it reaches half a unit below it.
  const glm::vec3 origin = transform().position() + glm::vec3(0, FOOTSTEP_RAY_HEIGHT, 0);
  RaycastHit hit;
  if (hub && Physics::Raycast(origin, glm::vec3(0, -1, 0), hit, FOOTSTEP_RAY_LENGTH, hub->LayerDefault, QueryTriggerInteraction::Ignore) &&
      hit.gameObject() && hit.gameObject()->CompareTag("Terrain") &&
      Terrain::DominantLayerIndex(transform().position()) != NOT_DIRT_TERRAIN_LAYER && !dirtStepSounds.empty())
    return CommonUtils::RandomItem(dirtStepSounds);
  return DuzadArizevBase::GetFootstepPlayAudio();
}

}  // namespace lurk
