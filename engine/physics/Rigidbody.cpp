#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace lurk {

bool Rigidbody::Resolve(std::shared_ptr<PhysicsWorld>& world, BodyId& body) const {
  for (Collider* c : gameObject().GetComponents<Collider>()) {
    if (c->bodyId() == NO_BODY) continue;
    world = c->_world.lock();
    body = c->bodyId();
    if (world) return true;
  }
  return false;
}

void Rigidbody::OnEnable() {
  for (Collider* c : gameObject().GetComponents<Collider>()) c->RefreshKind();
}

void Rigidbody::OnDisable() {
  for (Collider* c : gameObject().GetComponents<Collider>()) c->RefreshKind();
}

void Rigidbody::SetMass(float value) {
  if (!std::isfinite(value) || value <= 0) {
    Log::Warning(gameObject().name + ": rigid body mass must be positive and finite");
    return;
  }
  _mass = value;
  for (Collider* c : gameObject().GetComponents<Collider>()) c->RefreshKind();
}

void Rigidbody::SetKinematic(bool value) {
  if (_isKinematic == value) return;
  _isKinematic = value;
  for (Collider* c : gameObject().GetComponents<Collider>()) c->RefreshKind();
}

glm::vec3 Rigidbody::velocity() const {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  return Resolve(w, b) ? w->LinearVelocity(b) : glm::vec3(0);
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  if (Resolve(w, b)) w->SetLinearVelocity(b, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  return Resolve(w, b) ? w->AngularVelocity(b) : glm::vec3(0);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  if (Resolve(w, b)) w->SetAngularVelocity(b, v);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  if (!Resolve(w, b)) return;
  switch (mode) {
    case ForceMode::Force: w->ApplyForce(b, force); break;
    case ForceMode::Acceleration: w->ApplyForce(b, force * _mass); break;
    case ForceMode::Impulse: w->ApplyImpulse(b, force); break;
    case ForceMode::VelocityChange: w->SetLinearVelocity(b, w->LinearVelocity(b) + force); break;
  }
}

// Accelerations and velocity changes of spin ignore the body's inertia, as they ignore mass.
void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  if (!Resolve(w, b)) return;
  switch (mode) {
    case ForceMode::Force: w->ApplyTorque(b, torque); break;
    case ForceMode::Acceleration:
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
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  return Resolve(w, b) && w->IsSleeping(b);
}

void Rigidbody::WakeUp() {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  if (Resolve(w, b)) w->WakeUp(b);
}

void Rigidbody::Sleep() {
  std::shared_ptr<PhysicsWorld> w;
  BodyId b;
  if (Resolve(w, b)) w->Sleep(b);
}

}  // namespace lurk
