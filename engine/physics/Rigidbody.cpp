/*
 * Holds the mass and the kinematic flag itself and forwards motion to the physics world through
 * the object's colliders. Changed settings go out by RefreshColliders, which has each collider
 * update itself; motion calls first look up a world and body with Resolve. Without one, setters do
 * nothing and getters return zero or false, so motion set before a body exists is not kept.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace lurk {

// Takes the first collider that has a body in a live world; bodies of further colliders are not
// touched. The returned shared pointer keeps the world alive while the caller uses it.
Rigidbody::Body Rigidbody::Resolve() const {
  for (Collider* c : gameObject().GetComponents<Collider>()) {
    if (c->bodyId() == NO_BODY) continue;
    if (std::shared_ptr<PhysicsWorld> world = c->_world.lock()) return {std::move(world), c->bodyId()};
  }
  return {};
}

void Rigidbody::RefreshColliders() {
  for (Collider* c : gameObject().GetComponents<Collider>()) c->RefreshKind();
}

void Rigidbody::OnEnable() { RefreshColliders(); }
void Rigidbody::OnDisable() { RefreshColliders(); }

void Rigidbody::SetMass(float value) {
  // The isfinite test also turns away NaN, which would slip past the comparison with zero; the old
  // mass stays.
  if (!std::isfinite(value) || value <= 0) {
    Log::Warning(gameObject().name + ": rigid body mass must be positive and finite");
    return;
  }
  _mass = value;
  RefreshColliders();
}

void Rigidbody::SetKinematic(bool value) {
  if (_isKinematic == value) return;
  _isKinematic = value;
  RefreshColliders();
}

glm::vec3 Rigidbody::velocity() const {
  const auto [w, b] = Resolve();
  return w ? w->LinearVelocity(b) : glm::vec3(0);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (const auto [w, b] = Resolve(); w) w->SetLinearVelocity(b, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
  const auto [w, b] = Resolve();
  return w ? w->AngularVelocity(b) : glm::vec3(0);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
  if (const auto [w, b] = Resolve(); w) w->SetAngularVelocity(b, v);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  const auto [w, b] = Resolve();
  if (!w) return;
  switch (mode) {
    case ForceMode::Force: w->ApplyForce(b, force); break;
    // Scaled by mass so that the body's mass cancels out: 3 on a mass of 2 is applied as a force
    // of 6.
    case ForceMode::Acceleration: w->ApplyForce(b, force * _mass); break;
    case ForceMode::Impulse: w->ApplyImpulse(b, force); break;
    case ForceMode::VelocityChange: w->SetLinearVelocity(b, w->LinearVelocity(b) + force); break;
  }
}

// Accelerations and velocity changes of spin ignore the body's inertia, as they ignore mass.
void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  const auto [w, b] = Resolve();
  if (!w) return;
  switch (mode) {
    case ForceMode::Force: w->ApplyTorque(b, torque); break;
    case ForceMode::Acceleration:
      // Changes the spin at once by one fixed step's worth: 10 over a step of 0.02 s adds 0.2
      // rad/s.
      w->SetAngularVelocity(b, w->AngularVelocity(b) + torque * Time::fixedDeltaTime());
      break;
    case ForceMode::Impulse: w->ApplyTorqueImpulse(b, torque); break;
    case ForceMode::VelocityChange: w->SetAngularVelocity(b, w->AngularVelocity(b) + torque); break;
  }
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
  AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode) {
  AddTorque(transform().TransformDirection(torque), mode);
}

bool Rigidbody::IsSleeping() const {
  const auto [w, b] = Resolve();
  return w && w->IsSleeping(b);
}

void Rigidbody::WakeUp() {
  if (const auto [w, b] = Resolve(); w) w->WakeUp(b);
}

void Rigidbody::Sleep() {
  if (const auto [w, b] = Resolve(); w) w->Sleep(b);
}

}  // namespace lurk
