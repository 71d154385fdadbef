#include "game/monster/THManagerBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/items/PlayerHand.h"
#include "game/monster/DuzadArizevBase.h"

namespace lurk {

namespace {
// Half the size of the box a monster is tested with against the player's view.
constexpr float MONSTER_VIEW_HALF_EXTENT = 0.5f;
}  // namespace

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

float THManagerBase::GetWanderRadiusWaveDecrement() {
  const GenericManager* manager = GenericManager::Instance.Get();
  if (manager && manager->PlayerInAttractivePlace) return 0.5f;
  return GetWave() * WANDER_RADIUS_WAVE_DECREMENT_MULT;
}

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
  if (IsRunning(_tensionRoutine)) StopRoutine(_tensionRoutine);
  _tensionRoutine = StartRoutine(StartTension(useFirstDelay));
}

void THManagerBase::OnDisable() {
  StopAllRoutines();
  CancelInvoke();
  running = false;
  _phase = Phase::Idle;
}

glm::vec3 THManagerBase::PlayerPosition() const {
  return playerTransform ? playerTransform->transform().position() : transform().position();
}

bool THManagerBase::CandidatePoint(const MinMaxRange& range, NavigationHit& hit) const {
  const NavigationQuery* navigation = NavigationQuery::Current();
  return navigation && playerTransform &&
         navigation->SamplePosition(CommonUtils::RandomCircleAreaMinMax(PlayerPosition(), range),
                                    DuzadArizevBase::MAX_NAV_MESH_SAMPLE_POSITION, NavigationQuery::ALL_AREAS, hit);
}

Routine THManagerBase::AppearLoop() {
  _phase = Phase::Appearing;
  float appearTimer = 0;
  while (!IsEnemyAlive()) {
    TryAppear(appearTimer < MAX_TIME_TO_APPEAR);
    appearTimer += Time::deltaTime();
    if (!IsEnemyAlive()) co_await NextFrame();
  }
  _phase = Phase::Hunting;
}

Routine THManagerBase::VanishWait(std::function<bool()> extra, std::function<bool()> visible) {
  _phase = Phase::Vanishing;
  for (;;) {
    const GenericManager* manager = GenericManager::Instance.Get();
    const DuzadArizevBase* monster = manager ? manager->realEnemy.Get() : nullptr;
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
  if (!camera) return false;
  Bounds bounds;
  bounds.center = feet + glm::vec3(0, 1, 0);
  bounds.extents = glm::vec3(MONSTER_VIEW_HALF_EXTENT, 1, MONSTER_VIEW_HALF_EXTENT);
  return camera->IsVisible(bounds);
}

}  // namespace lurk
