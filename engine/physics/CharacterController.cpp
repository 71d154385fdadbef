/*
 * Moves a capsule through the physics world on request. Each Move fills a fresh CharacterMotor
 * from the component, lets it sweep, then copies position, flags and ground state back. The ground
 * state carries over to the next call, where it decides whether steps may be climbed.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace lurk {

// Unlike the box and capsule colliders, this ignores the object's scale, matching the sizes Move
// gives the motor.
ShapeDesc CharacterController::Shape() const {
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.radius = _radius;
  s.height = std::max(_height, 2 * _radius);
  s.center = center();
  return s;
}

void CharacterController::SetHeight(float value) {
  if (!std::isfinite(value) || value <= 0) {
    Log::Warning(gameObject().name + ": controller height must be positive and finite");
    return;
  }
  _height = value;
  ShapeChanged();
}

void CharacterController::SetRadius(float value) {
  if (!std::isfinite(value) || value <= 0) {
    Log::Warning(gameObject().name + ": controller radius must be positive and finite");
    return;
  }
  _radius = value;
  ShapeChanged();
}

void CharacterController::OnDisable() {
  Collider::OnDisable();
  // Otherwise the first Move after a teleport could still climb steps as if standing.
  _grounded = false;
}

std::uint32_t CharacterController::Move(const glm::vec3& displacement) {
  std::shared_ptr<PhysicsWorld> world = this->world();
  if (!isActiveAndEnabled() || !world || !bodyId()) return COLLIDED_NONE;
  CharacterMotor motor;
  const glm::vec3 before = transform().position();
  motor.position = before;
  motor.center = transform().rotation() * center();
  motor.radius = _radius;
  motor.height = std::max(_height, 2 * _radius);
  motor.skinWidth = std::max(0.0f, skinWidth);
  motor.stepOffset = std::max(0.0f, stepOffset);
  motor.slopeLimit = slopeLimit;
  motor.layer = gameObject().layer;
  motor.self = bodyId();
  motor.grounded = _grounded;
  _flags = motor.Move(*world, displacement);
  _grounded = motor.grounded;
  transform().SetPosition(motor.position);
  // Updates the body now, so later queries in this frame meet the capsule at its new place.
  PushPose();
  const float dt = Time::deltaTime();
  // Uses the distance really covered: 0.1 units in 0.02 s gives 5 per second, and a blocked move
  // gives 0.
  _velocity = dt > 0 ? (motor.position - before) / dt : glm::vec3(0);
  return _flags;
}

}  // namespace lurk
