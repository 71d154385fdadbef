/*
 * Runs one farm tension step as a coroutine and answers the questions that step asks about the
 * monster. StartTensionStepIfFinished starts a step only while `running` is false; the step sets
 * that flag first and clears it last. In between, AppearLoop calls TryAppear until the monster is
 * active, and VanishWait holds it until it may be removed.
 */
#include "game/monster/THFarmManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/monster/DuzadArizevFarm.h"

namespace lurk {

namespace {
// Half the size of the box the monster is tested with against the player's view.
constexpr float FARM_MONSTER_VIEW_HALF_EXTENT = 0.5f;
}  // namespace

DuzadArizevFarm* THFarmManager::FarmMonster() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub ? dynamic_cast<DuzadArizevFarm*>(hub->realEnemy.Get()) : nullptr;
}

void THFarmManager::StartTensionStepIfFinished() {
  if (!running) BeginTension(false);
}

// A missing collider or monster counts as outside, so a level without a house volume does not hold
// back the removal in StartTension.
bool THFarmManager::IsEnemyInsideHouse() const {
  const BoxCollider* house = insideHouseCollider.Get();
  const GenericManager* hub = GenericManager::Instance.Get();
  const GameObject* monster = hub ? hub->enemyObject.Get() : nullptr;
  return house && monster && house->Contains(monster->transform().position());
}

bool THFarmManager::IsEnemySeemByCamera() const {
  const GenericManager* hub = GenericManager::Instance.Get();
  const Camera* camera = hub ? hub->cam.Get() : nullptr;
  const GameObject* monster = hub ? hub->enemyObject.Get() : nullptr;
  if (!camera || !monster) return false;
  Bounds bounds;
  bounds.center = monster->transform().position() + glm::vec3(0, 1, 0);
  bounds.extents = glm::vec3(FARM_MONSTER_VIEW_HALF_EXTENT, 1, FARM_MONSTER_VIEW_HALF_EXTENT);
  return camera->IsVisible(bounds);
}

bool THFarmManager::TryAppear(bool useVerification) {
  NavigationHit hit;
  if (!CandidatePoint(appearDistanceRange, hit)) return false;
  const glm::vec3 player = PlayerPosition();
  const float dx = hit.position.x - player.x, dz = hit.position.z - player.z;
  // Snapping to the navigation mesh can move the point off the ring, so its flat distance is
  // checked again. With a ring of 12 to 20 the limits are 144 and 400: an offset of (8, 8) gives
  // 128 and is refused, (9, 8) gives 145 and passes.
  const float sqr = dx * dx + dz * dz;
  if (sqr < appearDistanceRange.rangeStart * appearDistanceRange.rangeStart ||
      sqr > appearDistanceRange.rangeEnd * appearDistanceRange.rangeEnd)
    return false;
  const GenericManager* hub = GenericManager::Instance.Get();
  if (useVerification && !(hub && hub->CanReachPlayerFrom(hit))) return false;
  Appear(hit.position);
  return true;
}

Routine THFarmManager::StartTension(bool) {
  running = true;
  _phase = Phase::Delay;
  co_await Seconds(GetRandomAppearDelay());
  co_await AppearLoop();
  _phase = Phase::Hunting;
  co_await Seconds(GetRandomDisappearDelay());
  _disappointedTimer = 0;
  // The monster is fetched again each frame because it may go away during the wait. The loop ends
  // as soon as it is no longer disappointed or can reach the player; only running out of time
  // leaves the timer above the limit, which is how the next step tells that case apart.
  for (const DuzadArizevFarm* monster = FarmMonster();
       monster && monster->IsDisappointed() && !monster->CanReachPlayerCached() && _disappointedTimer <= disappointedTimeToWaitAgain;
       monster = FarmMonster()) {
    co_await NextFrame();
    _disappointedTimer += Time::deltaTime();
  }
  if (_disappointedTimer > disappointedTimeToWaitAgain) co_await Seconds(waitAgainTimeRange.GetRandomValue());
  co_await VanishWait([this] { return !IsEnemyInsideHouse(); }, [this] { return IsEnemySeemByCamera(); });
  GoneEnemy();
  _phase = Phase::Idle;
  running = false;
}

// Removed at once, the monster returns only with a later thunder.
void THFarmManager::Disappear() {
  GoneEnemy();
  // A stopped routine does not reach its own last lines, so `running` and the phase are reset
  // here; otherwise no later step could start.
  StopRoutine(_tensionRoutine);
  running = false;
  _phase = Phase::Idle;
}

}  // namespace lurk
