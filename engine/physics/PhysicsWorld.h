#pragma once
// A collision and rigid-body world: bodies with shapes, layers and a collision matrix, ray and
// capsule casts, trigger overlaps with enter/stay/exit bookkeeping and new-contact reports.
// Bullet stays inside the .cpp.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicsTypes.h"

namespace lurk {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  CollisionMatrix& matrix() { return _matrix; }
  const CollisionMatrix& matrix() const { return _matrix; }
  void SetGravity(const glm::vec3& g);

  // NO_BODY with `error` set when the shape or pose cannot be used.
  BodyId AddBody(const BodyDesc& desc, std::string& error);
  // Returns the exits of the trigger pairs the body was part of.
  std::vector<TriggerEvent> RemoveBody(BodyId id);
  bool Exists(BodyId id) const;

  // A disabled body stays known but takes part in nothing; disabling returns its exits.
  std::vector<TriggerEvent> SetEnabled(BodyId id, bool enabled);
  bool SetShape(BodyId id, const ShapeDesc& shape, std::string& error);
  void SetKind(BodyId id, BodyKind kind, float mass);
  void SetTrigger(BodyId id, bool isTrigger);
  void SetMover(BodyId id, bool mover);
  void SetLayer(BodyId id, int layer);
  // Re-applies the collision matrix to the pairs a body is already in (after a layer change).
  void RefreshFiltering(BodyId id);
  const BodyDesc* Desc(BodyId id) const;

  // Non-finite poses are refused (false).
  bool SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
  glm::vec3 Position(BodyId id) const;
  glm::quat Rotation(BodyId id) const;
  AxisBox Bounds(BodyId id) const;

  glm::vec3 LinearVelocity(BodyId id) const;
  glm::vec3 AngularVelocity(BodyId id) const;
  void SetLinearVelocity(BodyId id, const glm::vec3& v);
  void SetAngularVelocity(BodyId id, const glm::vec3& w);
  void ApplyForce(BodyId id, const glm::vec3& force);  // until the next step
  void ApplyTorque(BodyId id, const glm::vec3& torque);
  void ApplyImpulse(BodyId id, const glm::vec3& impulse);
  void ApplyTorqueImpulse(BodyId id, const glm::vec3& impulse);
  bool IsSleeping(BodyId id) const;
  void WakeUp(BodyId id);
  void Sleep(BodyId id);

  // Advances dynamic bodies by dt, then refreshes trigger pairs and contact reports.
  void Step(float dt);
  const std::vector<TriggerEvent>& triggerEvents() const { return _triggerEvents; }
  const std::vector<ContactEvent>& contactEvents() const { return _contactEvents; }

  // Ray from origin along a direction (normalised here), at most maxDistance long, against
  // bodies whose layer is in `mask`; triggers only when hitTriggers. Non-finite input or a
  // zero direction hits nothing. A ray that starts inside a body does not hit that body.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               std::uint32_t mask, bool hitTriggers, RayHit& hit, BodyId ignore = NO_BODY) const;
  // Every body on the ray once (its nearest hit), nearest first.
  std::vector<RayHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, std::uint32_t mask, bool hitTriggers) const;
  // First solid body hit by a Y capsule (centre moves from -> to), ignoring triggers, the
  // ignored body, bodies not colliding with `layer`, and surfaces the motion leaves.
  bool SweepCapsule(float radius, float height, const glm::vec3& from, const glm::vec3& to,
                    int layer, BodyId ignore, RayHit& hit) const;

  size_t bodyCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  CollisionMatrix _matrix;
  std::vector<TriggerEvent> _triggerEvents;
  std::vector<ContactEvent> _contactEvents;
};

}  // namespace lurk
