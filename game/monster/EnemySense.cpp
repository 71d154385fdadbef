/*
 * Turns positions, angles and a line cast into three flags that the rest of the monster polls.
 * Update evaluates sight and hearing together on a timer, faster during a chase and every frame at
 * close range, and the flags hold their values in between. A scheduled warning bypasses the
 * hearing rules once. The flags are cleared when the player is missing or inactive, or when this
 * component is disabled.
 */
#include "game/monster/EnemySense.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/player/Crouch.h"

namespace lurk {

namespace {

bool EnemyFollowing() {
  const GenericManager* manager = GenericManager::Instance.Get();
  return manager && manager->EnemyFollowing;
}

glm::vec3 Flat(const glm::vec3& v) { return glm::vec3(v.x, 0, v.z); }

// Too short a vector gives zero instead of a division by almost nothing, as when the player is
// straight above or below the head.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 1e-5f ? v / length : glm::vec3(0);
}

}  // namespace

void EnemySense::WarnHearing() {
  // The warning only waits here; EvalHearing uses it up, so the player counts as heard until the
  // evaluation after that, up to about half a second later when calm.
  if (gameObject().activeInHierarchy()) _hearingWarningScheduled = true;
}

void EnemySense::Update() {
  GameObject* player = playerTransform.Get();
  _timer += Time::deltaTime();
  const float period = EnemyFollowing() ? DANGER_UPDATE_DELAY : UPDATE_DELAY;
  const bool close = player && CommonUtils::Get3DSqrDistance(player->transform().position(), transform().position()) <
                                   PROXIMITY_RANGE_TO_MAX_SENSOR * PROXIMITY_RANGE_TO_MAX_SENSOR;
  if (player && (_timer > period || close)) {
    EvalVision();
    _hearingPlayer = EvalHearing();
    _timer = 0;
  }
  // Comes after the evaluation so that an inactive player clears even flags set a moment ago.
  if (!player || !player->activeInHierarchy()) ClearFlags();
}

void EnemySense::OnDisable() { ClearFlags(); }

void EnemySense::ClearFlags() {
  _seeingPlayer = false;
  _hearingPlayer = false;
  _frontOfMouth = false;
}

void EnemySense::EvalVision() {
  const glm::vec3 playerPosition = playerTransform->transform().position();
  // Within half a unit the cone and the line of sight are skipped, so a player touching the
  // monster's back is still seen and can be attacked.
  if (CommonUtils::Get3DSqrDistance(playerPosition, transform().position()) <
      MINIMUM_PLAYER_DISTANCE_TO_ATTACK * MINIMUM_PLAYER_DISTANCE_TO_ATTACK) {
    _seeingPlayer = true;
    _frontOfMouth = true;
    return;
  }
  _seeingPlayer = false;
  _frontOfMouth = false;
  const GameObject* head = headTransform.Get();
  const glm::vec3 headPosition = head ? head->transform().position() : transform().position();
  if (CommonUtils::Get2DSqrDistance(headPosition, playerPosition) >= viewDistance * viewDistance) return;
  const glm::vec3 toPlayer = NormalizedOrZero(Flat(playerPosition - headPosition));
  const float angle = Mathf::Angle(toPlayer, Flat(transform().forward()));
  // The angle is measured from straight ahead, so it is doubled to compare with the full cone: 200
  // means up to 100 degrees to either side, and the attack cone of 40 means 20.
  if (angle * 2 >= DuzadArizevBase::FIELD_OF_VIEW_ANGLE) return;
  const GenericManager* manager = GenericManager::Instance.Get();
  const std::uint32_t mask = manager ? manager->LayerDefault : Physics::ALL_LAYERS;
  // A hit on this layer mask means something stands in between; the flags were cleared above, so
  // returning leaves the player unseen.
  if (Physics::Linecast(headPosition, GetPlayerRaycastTarget(), mask, QueryTriggerInteraction::Ignore)) return;
  _seeingPlayer = true;
  _frontOfMouth = angle * 2 < DuzadArizevBase::FIELD_OF_VIEW_ATTACK_ANGLE;
}

glm::vec3 EnemySense::GetPlayerRaycastTarget() const {
  const BoxCollider* box = playerColliderToRaycast.Get();
  if (!box) return playerTransform ? playerTransform->transform().position() : transform().position();
  const glm::vec3 center = box->bounds().center();
  const Crouch* crouchComponent = crouch.Get();
  // Sight asks for fully upright and hearing for fully crouched, so a player between the two is
  // aimed at low but can still be heard.
  if (!crouchComponent || crouchComponent->ActuallyStandup()) return center - glm::vec3(0, 0.1f, 0);
  return center - glm::vec3(0, box->size().y / 2, 0);
}

bool EnemySense::EvalHearing() {
  // Tested before crouching and standing still, so a warning is heard even from a silent player,
  // and cleared at once so it counts for one evaluation.
  if (_hearingWarningScheduled) {
    _hearingWarningScheduled = false;
    return true;
  }
  const Crouch* crouchComponent = crouch.Get();
  if (crouchComponent && crouchComponent->ActuallyCrouched()) return false;
  const GenericManager* manager = GenericManager::Instance.Get();
  if (!manager || manager->CurrentPlayerStatus == PlayerStatus::IDLE) return false;
  // The range grows from 4 to 10 during a chase: a player moving 7 units away is heard only if the
  // monster is already following.
  const float range = manager->EnemyFollowing ? BIG_LISTEN_DISTANCE : LISTEN_DISTANCE;
  return CommonUtils::Get3DSqrDistance(transform().position(), playerTransform->transform().position()) <
         range * range;
}

}  // namespace lurk
