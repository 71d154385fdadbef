/*
 * Moves a creature through emerging, chasing and leaping. Spawned picks a starting point on the
 * navigation mesh and launches the emerging routine, which waits for BadassSense to report the
 * player and then moves the transform by hand. Update steers the agent from there until the camera
 * is close enough for the leap routine. Both routines switch the component and its agent off while
 * they run and on again at the end, so agent steering and direct moves do not compete for the
 * transform.
 */
#include "game/monster/Badass.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/core/NavigationQuery.h"
#include "game/monster/BadassSense.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

namespace {
const std::int32_t WALKING_HASH = AnimatorHash("Walking");

void SetWalking(const Handle<Animator>& animator, bool walking) {
  if (Animator* anim = animator.Get()) anim->SetBool(WALKING_HASH, walking);
}
}  // namespace

void Badass::SetTickEnabled(bool active) {
  SetEnabled(active);
  if (NavMeshAgent* navAgent = agent.Get()) navAgent->SetEnabled(active);
}

bool Badass::PlayerDeadOrWon() const {
  const GenericManager* manager = GenericManager::Instance.Get();
  return manager && (manager->CurrentPlayerStatus == PlayerStatus::DEAD || manager->PlayerAlreadyWon);
}

glm::vec3 Badass::PlayerPosition() const {
  const GenericManager* manager = GenericManager::Instance.Get();
  if (const PlayerMovement* movement = manager ? manager->PlayerMovement().Get() : nullptr)
    return movement->transform().position();
  // Without a movement component the sense's player object serves, and failing that the last
  // target, so the caller always gets a usable point.
  const BadassSense* sense = badassSense.Get();
  const GameObject* player = sense ? sense->playerTransform.Get() : nullptr;
  return player ? player->transform().position() : _targetPosition;
}

void Badass::Spawned() {
  _targetPosition = transform().position();
  // The creature's own position stands in when no mesh point is found ahead, and the emerging walk
  // then ends on its first step.
  _nearbyNavmeshPoint = _targetPosition;
  const glm::vec3 ahead = _targetPosition + transform().forward() * distanceAheadToFirstWalk;
  NavigationHit hit;
  const NavigationQuery* navigation = NavigationQuery::Current();
  if (navigation && navigation->SamplePosition(ahead, NAV_MESH_SAMPLE_DISTANCE, NavigationQuery::ALL_AREAS, hit))
    _nearbyNavmeshPoint = hit.position;
  const glm::vec3 facing(_nearbyNavmeshPoint.x - _targetPosition.x, 0, _nearbyNavmeshPoint.z - _targetPosition.z);
  if (glm::dot(facing, facing) > 1e-8f) transform().SetRotation(Rotation::LookRotation(facing));
  // A routine stopped here never reaches its last lines, so the leap flag has to be cleared by
  // hand before the creature starts over.
  StopAllRoutines();
  _leaping = false;
  StartRoutine(EmergingRoutine());
}

Routine Badass::EmergingRoutine() {
  _emerging = true;
  SetTickEnabled(false);
  co_await Until([this] {
    const BadassSense* sense = badassSense.Get();
    return sense && sense->SeeingPlayer();
  });
  SetWalking(animator, true);
  for (;;) {
    const glm::vec3 at = transform().position();
    const glm::vec3 to = _nearbyNavmeshPoint - at;
    const float step = moveTowardsSpeed * Time::deltaTime();
    const float distance = std::sqrt(glm::dot(to, to));
    // Landing on the point when it is within one step prevents overshoot, and also avoids dividing
    // by a zero distance.
    transform().SetPosition(distance <= step ? _nearbyNavmeshPoint : at + to / distance * step);
    // The limit is a squared distance: 0.01 means within 0.1 units.
    if (CommonUtils::Get3DSqrDistance(transform().position(), _nearbyNavmeshPoint) <= ARRIVED_SQR_DISTANCE) break;
    co_await NextFrame();
  }
  _emerging = false;
  SetTickEnabled(true);
}

void Badass::OnDisable() {
  // Switched off by its own routines, it stays as it is; deactivated, those routines end.
  if (!gameObject().activeInHierarchy()) {
    _emerging = false;
    _leaping = false;
  }
}

void Badass::Update() {
  NavMeshAgent* navAgent = agent.Get();
  const BadassSense* sense = badassSense.Get();
  const bool seeing = sense && sense->SeeingPlayer();
  if (navAgent) {
    glm::vec3 direction = navAgent->desiredVelocity();
    // Stopped at a door its agent wants nowhere: it keeps looking the way it would go, or it
    // would take a step towards the player every other frame and creep through the doorway.
    if (seeing && glm::dot(direction, direction) <= 1e-10f) direction = PlayerPosition() - transform().position();
    direction.y = 0;
    const float length = std::sqrt(glm::dot(direction, direction));
    direction = length > 1e-5f ? direction / length : glm::vec3(0);
    // The door test comes before the sight test, so a door ahead holds the creature even while it
    // sees the player. With neither, the target is left alone and it walks on to where it last saw
    // the player.
    if (sense && sense->CheckObstacle(direction))
      _targetPosition = transform().position();
    else if (seeing)
      _targetPosition = PlayerPosition();
    navAgent->SetDestination(_targetPosition);
    SetWalking(animator, !DuzadArizevBase::IsAgentInDestination(*navAgent));
  }
  if (AudioSource* noise = audioSource.Get(); seeing && noise && !noise->isPlaying()) noise->Play();
  const GameObject* cam = camTransform.Get();
  if (cam && !PlayerDeadOrWon() &&
      CommonUtils::Get2DSqrDistance(transform().position(), cam->transform().position()) <
          attackDistance * attackDistance)
    StartRoutine(LeapRoutine());
}

Routine Badass::LeapRoutine() {
  _leaping = true;
  SetTickEnabled(false);
  float progress = 0;
  while (progress < lerpStopPoint) {
    if (const GameObject* cam = camTransform.Get()) {
      const Transform& face = cam->transform();
      const glm::vec3 at = transform().position();
      // Each frame covers the fraction `progress` of the distance still left, starting from 0, so
      // the leap begins gently and speeds up. With the defaults, 0.6 at 1.5 per second takes about
      // 0.4 seconds.
      transform().SetPosition(at + (face.TransformPoint(offsetFromPlayerFace) - at) * progress);
      transform().SetRotation(Rotation::Euler(0, face.eulerAngles().y + 180, 0));
    }
    progress += lerpSpeed * Time::deltaTime();
    co_await NextFrame();
  }
  if (AudioSource* hit = shitAudioSource.Get()) hit->Play();
  co_await Seconds(KILL_DELAY);
  const GenericManager* manager = GenericManager::Instance.Get();
  DuzadArizevBase* monster = manager ? manager->RealEnemy().Get() : nullptr;
  // The player may have died or won during the leap or the delay, so both are checked again before
  // the kill, which goes through the main monster.
  if (monster && !PlayerDeadOrWon()) monster->KillPlayerAndReset();
  _leaping = false;
  SetTickEnabled(true);
}

}  // namespace lurk
