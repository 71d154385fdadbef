/*
 * Moves the player's controller from the input vector. Update picks a speed, smooths the planar
 * movement towards it, turns it into world space and adds gravity before a single Move. LocalMove
 * and CurrentUsedSpeed stay readable afterwards for door pushing. The class also keeps the set of
 * triggers the body stands in, and offers static speed queries that the bob and footsteps use.
 */
#include "game/player/SimplePlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "game/core/CommonUtils.h"
#include "game/player/CameraLook.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimpleTrigger.h"

namespace lurk {

// The order of the tests matters: running backwards and sideways at once takes the reverse factor,
// not the diagonal one.
void SimplePlayerMovement::BaseSpeedRule() {
  if (PlayerRig::Status() != PlayerStatus::RUNNING)
    CurrentUsedSpeed = walkSpeed;
  else if (inputVector.y < 0)
    CurrentUsedSpeed = runSpeed * reverseRunMult;
  else if (std::fabs(inputVector.x) > diagonalRunLimit)
    CurrentUsedSpeed = runSpeed * diagonalRunMult;
  else
    CurrentUsedSpeed = runSpeed;
}

void SimplePlayerMovement::UpdateCurrentUsedSpeed() { BaseSpeedRule(); }

void SimplePlayerMovement::Update() {
  // Comes first so that a change of status or crouch counts in this frame. The call is virtual,
  // which is where crouch speed enters.
  UpdateCurrentUsedSpeed();
  const float dt = Time::deltaTime();
  const glm::vec2 target = inputVector * (globalSpeedMult * CurrentUsedSpeed);
  _currentMovement.x = Mathf::SmoothDamp(_currentMovement.x, target.x, _currentVelocity.x, accelerationSmoothTime, dt);
  _currentMovement.y = Mathf::SmoothDamp(_currentMovement.y, target.y, _currentVelocity.y, accelerationSmoothTime, dt);
  // The second input axis is forward, so it goes into z. Despite its name, LocalMove is in world
  // space from here on.
  LocalMove = transform().TransformDirection(glm::vec3(_currentMovement.x, 0, _currentMovement.y));
  CharacterController* controller = PlayerRig::Controller();
  if (!controller) return;
  // On the ground the fall speed restarts at one frame's gravity, so it does not build up while
  // walking and a step off a ledge begins a fresh fall.
  if (controller->isGrounded())
    _vSpeed = GRAVITY_SPEED * dt;
  else
    _vSpeed += GRAVITY_SPEED * dt;
  // Gravity meets dt twice: once to become a speed above, once to become a distance here.
  controller->Move(glm::vec3(LocalMove.x * dt, _vSpeed * dt, LocalMove.z * dt));
}

// Clears the planar movement and the smoothing state together, or SmoothDamp would carry the old
// momentum on. The fall speed is kept.
void SimplePlayerMovement::ResetVelocity() {
  _currentMovement = glm::vec2(0);
  _currentVelocity = glm::vec2(0);
  if (CharacterController* controller = PlayerRig::Controller()) controller->Move(glm::vec3(0));
}

void SimplePlayerMovement::AddSimpleTrigger(SimpleTrigger* trigger) {
  for (const Handle<SimpleTrigger>& t : _currentCollidingSimpleTriggerComponents)
    if (t == trigger) return;
  _currentCollidingSimpleTriggerComponents.emplace_back(trigger);
}

void SimplePlayerMovement::RemoveSimpleTrigger(SimpleTrigger* trigger) {
  auto& set = _currentCollidingSimpleTriggerComponents;
  // Also sweeps out handles whose trigger no longer exists.
  set.erase(std::remove_if(set.begin(), set.end(), [&](const Handle<SimpleTrigger>& t) { return !t || t == trigger; }),
            set.end());
}

void SimplePlayerMovement::ResetSimpleTriggers() {
  // The exit events may touch the set; walk a copy.
  const std::vector<Handle<SimpleTrigger>> triggers = _currentCollidingSimpleTriggerComponents;
  for (const Handle<SimpleTrigger>& t : triggers)
    if (t && t->playerInside()) t->ForceExit();
  _currentCollidingSimpleTriggerComponents.clear();
}

float SimplePlayerMovement::GetSqrVelocity() {
  const CharacterController* controller = PlayerRig::Controller();
  if (!controller) return 0;
  const glm::vec3 v = controller->velocity();
  // Vertical speed counts too, so a falling body is moving as far as the bob and IsMoving are
  // concerned.
  return v.x * v.x + v.y * v.y + v.z * v.z;
}

float SimplePlayerMovement::GetVelocity() { return std::sqrt(GetSqrVelocity()); }

bool SimplePlayerMovement::IsMoving() { return CommonUtils::IsMeasurableSquared(GetSqrVelocity()); }

void SimplePlayerMovement::LookAtEnemy(const glm::vec3& enemy) {
  CharacterController* controller = PlayerRig::Controller();
  if (!controller) return;
  Transform& body = controller->transform();
  const glm::vec3 position = body.position();
  // Aims at the enemy's x and z but at the body's own height, so the body turns without tilting.
  body.LookAt(glm::vec3(enemy.x, position.y, enemy.z));
  if (CameraLook* look = PlayerRig::Look()) {
    // Must follow LookAt, so that the look takes up the new yaw and not the one from before the
    // turn.
    look->TakeBodyYaw();
    look->rotationY = 0;
  }
}

}  // namespace lurk
