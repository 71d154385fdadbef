#pragma once
// Runs the physics world in the engine's physics phase, at the fixed step the game sets:
// pushes static and kinematic poses from their transforms, steps, writes dynamic poses back
// and calls OnTriggerEnter/Stay/Exit and OnCollisionEnter on the behaviours of both objects.
// One per engine; colliders join the system that exists when they are enabled.
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace lurk {

class Collider;
class PhysicsWorld;

class PhysicsSystem : public EngineSystem {
 public:
  // Joins the current engine and takes in the colliders already enabled in its scenes.
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  static PhysicsSystem* Current();
  PhysicsWorld& world() { return *_world; }
  const std::shared_ptr<PhysicsWorld>& sharedWorld() const { return _world; }

  void OnPhysicsStep(float fixedDeltaTime) override;
  // Brings bodies in line with their transforms and layers (also done before every step).
  void SyncTransforms();

  // Calls the trigger callbacks of both sides.
  void Dispatch(const std::vector<TriggerEvent>& events);

 private:
  friend class Collider;
  void Add(Collider* c);
  void Remove(Collider* c);

  std::shared_ptr<PhysicsWorld> _world;
  std::vector<Collider*> _colliders;
};

}  // namespace lurk
