/*
 * Provides the parts from which each level's tension routine is built: scaled delays, ring
 * placement, the fairness test and the two waiting loops. BeginTension keeps a single routine,
 * which runs the subclass's StartTension; that awaits AppearLoop, then VanishWait, then calls
 * GoneEnemy. The monster's active flag is the shared sign of its presence: Appear sets it,
 * GoneEnemy clears it and AppearLoop polls it. The manager, monster and player are looked up on
 * use and may be absent.
 */
#include "game/monster/THManagerBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/items/PlayerHand.h"
#include "game/levels/LevelBuilder.h"
#include "game/monster/DuzadArizevBase.h"

namespace lurk {

const char* THManagerBase::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Idle: return "idle";
    case Phase::Delay: return "delay";
    case Phase::Appearing: return "appearing";
    case Phase::Hunting: return "hunting";
    case Phase::Vanishing: return "vanishing";
    case Phase::Resting: return "resting";
  }
  return "idle";
}

float THManagerBase::GetWave() {
  // The player's hand reports the share of the level's objectives done; without a hand that
  // counts them the level counts as just begun.
  const PlayerHand* hand = PlayerHand::Current();
  return hand ? hand->GetRawPercentage() : 0;
}

// An attractive place gives 0.5 at once, the same value that full progress (wave 1) would give.
float THManagerBase::GetWanderRadiusWaveDecrement() {
  const GenericManager* manager = GenericManager::Instance.Get();
  if (manager && manager->PlayerInAttractivePlace) return 0.5f;
  return GetWave() * WANDER_RADIUS_WAVE_DECREMENT_MULT;
}

// Progress shortens this wait and lengthens the monster's stay below. At wave 0.5 a drawn 30
// seconds becomes 22.5 here, while a drawn 40 becomes 50 in GetRandomDisappearDelay.
float THManagerBase::GetRandomAppearDelay() const {
  return appearDelayRange.GetRandomValue() * (1 - APPEAR_DELAY_WAVE_DECREMENT_MULT * GetWave());
}

float THManagerBase::GetRandomDisappearDelay() const {
  return disappearDelayRange.GetRandomValue() * (1 + DISAPPEAR_DELAY_WAVE_INCREMENT_MULT * GetWave());
}

void THManagerBase::Appear(const glm::vec3& position) {
  const GenericManager* manager = GenericManager::Instance.Get();
  GameObject* monster = manager ? manager->enemyObject.Get() : nullptr;
  if (!monster) return;
  // The position is set while the monster is still inactive, so it does not wake at its old place.
  // Without a monster nothing happens, and AppearLoop goes on trying.
  monster->transform().SetPosition(position);
  monster->SetActive(true);
}

bool THManagerBase::IsEnemyAlive() {
  const GenericManager* manager = GenericManager::Instance.Get();
  const GameObject* monster = manager ? manager->enemyObject.Get() : nullptr;
  return monster && monster->activeSelf();
}

void THManagerBase::GoneEnemy() {
  const GenericManager* manager = GenericManager::Instance.Get();
  if (GameObject* monster = manager ? manager->enemyObject.Get() : nullptr) monster->SetActive(false);
  _waitingToDisappear = false;
}

void THManagerBase::Disappear() {
  GoneEnemy();
  BeginTension(false);
}

void THManagerBase::BeginTension(bool useFirstDelay) {
  // The old routine is stopped first; two side by side would both move and remove the same
  // monster.
  if (IsRunning(_tensionRoutine)) StopRoutine(_tensionRoutine);
  _tensionRoutine = StartRoutine(StartTension(useFirstDelay));
}

void THManagerBase::OnDisable() {
  // Stopped routines cannot tidy up after themselves, so the flag and phase are reset here.
  // Cancelling the invokes also drops a delayed call such as the hospital's warning.
  StopAllRoutines();
  CancelInvoke();
  running = false;
  _phase = Phase::Idle;
}

glm::vec3 THManagerBase::PlayerPosition() const {
  return playerTransform ? playerTransform->transform().position() : transform().position();
}

// Fails without a navigation mesh query or a player. The snap may carry the point off the ring, so
// callers that care about distance must test the result themselves.
bool THManagerBase::CandidatePoint(const MinMaxRange& range, NavigationHit& hit) const {
  const NavigationQuery* navigation = NavigationQuery::Current();
  return navigation && playerTransform &&
         navigation->SamplePosition(CommonUtils::RandomCircleAreaMinMax(PlayerPosition(), range),
                                    DuzadArizevBase::MAX_NAV_MESH_SAMPLE_POSITION, NavigationQuery::ALL_AREAS, hit);
}

namespace {
// Heights above the monster's feet the player's sight is tested against: its chest and head.
constexpr float APPEAR_SIGHT_HEIGHTS[] = {1.0f, 1.7f};
// The monster's body as the player's view frustum is tested against.
constexpr float MONSTER_BODY_HALF_HEIGHT = 1;
constexpr float MONSTER_BODY_HALF_WIDTH = 0.5f;

// Rooms are stored in the builder's local space, so the world point is converted before the
// lookup.
const LevelRoom* PlanRoomAt(const LevelBuilder& builder, const glm::vec3& point) {
  return builder.RoomAt(builder.transform().InverseTransformPoint(point));
}
}  // namespace

// The box rests on the feet: for feet at height 0 it spans 0 to 2 upwards and half a unit to each
// side.
Bounds THManagerBase::MonsterBodyBounds(const glm::vec3& feet) {
  Bounds body;
  body.center = feet + glm::vec3(0, MONSTER_BODY_HALF_HEIGHT, 0);
  body.extents = glm::vec3(MONSTER_BODY_HALF_WIDTH, MONSTER_BODY_HALF_HEIGHT, MONSTER_BODY_HALF_WIDTH);
  return body;
}

bool THManagerBase::FairAppearPoint(const glm::vec3& point, const MinMaxRange& range) const {
  const glm::vec3 player = PlayerPosition();
  const glm::vec2 apart(point.x - player.x, point.z - player.z);
  // Only the inner bound is tested, on the flat and in squares: with a start of 12, an offset of
  // (9, 7) gives 130 against 144 and is refused.
  if (glm::dot(apart, apart) < range.rangeStart * range.rangeStart) return false;
  // The level's plan is looked up once: placements are tried every frame while none fits.
  if (!_levelLooked) {
    _level = gameObject().scene().FindObjectOfType<LevelBuilder>();
    // Set even when no builder was found, so a level without one is not searched again on every
    // attempt.
    _levelLooked = true;
  }
  const LevelBuilder* builder = _level.Get();
  if (builder && !builder->geometry().rooms.empty()) {
    const LevelRoom* room = PlanRoomAt(*builder, point);
    // A point outside every room is refused as well as one in the player's own room.
    if (!room || room == PlanRoomAt(*builder, player)) return false;
  }
  const GenericManager* manager = GenericManager::Instance.Get();
  const Camera* camera = manager ? manager->cam.Get() : nullptr;
  if (!camera) return true;
  if (!camera->IsVisible(MonsterBodyBounds(point))) return true;
  const glm::vec3 eye = camera->transform().position();
  // Inside the frustum, each sight line must be blocked. One clear line, to the chest or the head,
  // is enough to refuse the point. The manager is not null here, since the camera came from it.
  for (float height : APPEAR_SIGHT_HEIGHTS)
    if (!Physics::Linecast(eye, point + glm::vec3(0, height, 0), manager->LayerDefault, QueryTriggerInteraction::Ignore))
      return false;
  return true;
}

Routine THManagerBase::AppearLoop() {
  _phase = Phase::Appearing;
  float appearTimer = 0;
  // A monster that is already active skips the loop and stays where it is. After
  // MAX_TIME_TO_APPEAR seconds the attempts drop their strict checks, so a cramped level does not
  // hold up the cycle, and a successful one ends the loop without losing a frame.
  while (!IsEnemyAlive()) {
    TryAppear(appearTimer < MAX_TIME_TO_APPEAR);
    appearTimer += Time::deltaTime();
    if (!IsEnemyAlive()) co_await NextFrame();
  }
  _phase = Phase::Hunting;
}

// Both conditions are taken by value, so they live in the coroutine across frames; whatever they
// capture must outlive the wait.
Routine THManagerBase::VanishWait(std::function<bool()> extra, std::function<bool()> visible) {
  _phase = Phase::Vanishing;
  for (;;) {
    const GenericManager* manager = GenericManager::Instance.Get();
    const DuzadArizevBase* monster = manager ? manager->realEnemy.Get() : nullptr;
    // The cheap conditions come first, so `visible` and `extra` are not called while the monster
    // is following, still walking or the player is dead. A missing monster counts as arrived, but
    // without a manager the wait goes on.
    const bool canGo = manager && !manager->EnemyFollowing && (!monster || monster->InDestination()) &&
                       manager->CurrentPlayerStatus != PlayerStatus::DEAD && !visible() && extra();
    if (canGo) co_return;
    _waitingToDisappear = true;
    co_await NextFrame();
  }
}

}  // namespace lurk

namespace lurk {

bool THManagerBase::InCameraView(const Camera* camera, const glm::vec3& feet) {
  return camera && camera->IsVisible(MonsterBodyBounds(feet));
}

}  // namespace lurk
