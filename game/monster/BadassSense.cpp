/*
 * Decides whether the player is seen, testing horizontal distance, then the view cone, then a line
 * of sight, so the raycast runs last. Update sets the pace and makes sure the player handle is set
 * before EvalVision uses it.
 */
#include "game/monster/BadassSense.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"

namespace lurk {

namespace {
glm::vec3 FlatOf(const glm::vec3& v) { return glm::vec3(v.x, 0, v.z); }
}  // namespace

// Enabling brings back the shorter range, so an earlier sighting does not carry over.
void BadassSense::OnEnable() { _currentViewDistance = viewDistance; }

void BadassSense::OnDisable() { _seeingPlayer = false; }

glm::vec3 BadassSense::HeadPosition() const {
  const GameObject* head = headTransform.Get();
  return head ? head->transform().position() : transform().position();
}

bool BadassSense::CheckObstacle(const glm::vec3& direction) const {
  const GenericManager* manager = GenericManager::Instance.Get();
  // A zero direction, as from an agent that wants to go nowhere, has no ray to cast and counts as
  // no obstacle.
  if (!manager || manager->LayerDoorTrigger == 0 || glm::dot(direction, direction) < 1e-8f) return false;
  return Physics::Raycast(HeadPosition(), direction, OBSTACLE_CHECK_DISTANCE, manager->LayerDoorTrigger,
                          QueryTriggerInteraction::Collide);
}

void BadassSense::Update() {
  const GameObject* player = playerTransform.Get();
  if (!player) return;
  _timer += Time::deltaTime();
  const bool close = CommonUtils::Get3DSqrDistance(player->transform().position(), transform().position()) <
                     PROXIMITY_RANGE_TO_MAX_SENSOR * PROXIMITY_RANGE_TO_MAX_SENSOR;
  if (_timer <= UPDATE_DELAY && !close) return;
  EvalVision();
  _timer = 0;
}

void BadassSense::EvalVision() {
  _seeingPlayer = false;
  const glm::vec3 head = HeadPosition();
  const glm::vec3 player = playerTransform->transform().position();
  if (CommonUtils::Get2DSqrDistance(head, player) >= _currentViewDistance * _currentViewDistance) return;
  const glm::vec3 toPlayer = FlatOf(player - head);
  const glm::vec3 forward = FlatOf(transform().forward());
  const float lengths = std::sqrt(glm::dot(toPlayer, toPlayer) * glm::dot(forward, forward));
  // A player straight above or below has no horizontal direction and is treated as dead ahead.
  const float angle = lengths < 1e-15f ? 0 : Mathf::Angle(toPlayer, forward);
  // The angle is measured from the centre line, so a cone of 120 degrees accepts less than 60 to
  // either side.
  if (angle * 2 >= fov) return;
  glm::vec3 target = player;
  // For a box 1.8 high centred at height 0.9, the aim point is 0.9 - (0.9 - 0.05) = 0.05.
  if (const BoxCollider* box = playerColliderToRaycast.Get())
    target = box->bounds().center() - glm::vec3(0, box->size().y / 2 - FLOOR_CLEARANCE, 0);
  const GenericManager* manager = GenericManager::Instance.Get();
  const std::uint32_t mask = manager ? manager->LayerDefault : Physics::ALL_LAYERS;
  if (Physics::Linecast(head, target, mask, QueryTriggerInteraction::Ignore)) return;
  _seeingPlayer = true;
  _currentViewDistance = farViewDistance;
}

}  // namespace lurk
