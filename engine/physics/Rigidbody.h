#pragma once
// Makes the collider on the same object a moving body: dynamic (gravity, forces, contacts)
// or kinematic (follows its transform, pushes dynamic bodies, sets triggers off).
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"

namespace lurk {

class Collider;
class ComponentRegistry;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Behaviour {
 public:
  float mass() const { return _mass; }
  void SetMass(float value);
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool value);

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& w);

  // World axes; the Relative forms take the object's own axes.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  struct Body {
    std::shared_ptr<PhysicsWorld> world;  // null when the object's colliders have no body
    BodyId id = NO_BODY;
  };
  // The world and body of this object's collider.
  Body Resolve() const;
  // The colliders take the body's kind and mass.
  void RefreshColliders();
  float _mass = 1.0f;
  bool _isKinematic = false;
};

}  // namespace lurk
