#pragma once
// Base of every collider: a shape in the physics world that follows its object's transform.
// A collider is solid or a trigger; disabling it (or its object) takes it out of the world,
// and the triggers it was in see it leave.
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"

namespace lurk {

class ComponentRegistry;
class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool value);
  glm::vec3 center() const { return _center; }
  void SetCenter(const glm::vec3& value);

  // World-space box around the shape, as it is placed now.
  AxisBox bounds() const;
  bool Contains(const glm::vec3& worldPoint) const { return bounds().Contains(worldPoint); }
  Rigidbody* attachedRigidbody() const;

  // The shape in the object's space, scaled by its world scale.
  virtual ShapeDesc Shape() const = 0;
  BodyId bodyId() const { return _body; }
  // Why the collider has no body (bad size, no physics system), or "".
  const std::string& problem() const { return _problem; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider() = default;
  Collider(const Collider& other) : Behaviour(other), _isTrigger(other._isTrigger), _center(other._center) {}
  // Re-reads the shape after a size change.
  void ShapeChanged();
  // Whether a changed shape is valid; a refusal is logged and the caller keeps the old one.
  bool AcceptShape(const ShapeDesc& shape) const;
  // Sets a size field (`own`, which Shape() gives as `inShape`) when the shape it makes is valid.
  template <class T>
  void SetShapeField(T& own, T ShapeDesc::*inShape, const T& value) {
    ShapeDesc s = Shape();
    s.*inShape = value;
    if (!AcceptShape(s)) return;
    own = value;
    ShapeChanged();
  }
  // Sends the transform's pose to the body at once.
  void PushPose();
  virtual bool IsMover() const;
  std::shared_ptr<PhysicsWorld> world() const { return _world.lock(); }

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  void Attach();
  void Detach(bool dispatchExits);
  BodyKind Kind() const;
  void RefreshKind();

  bool _isTrigger = false;
  glm::vec3 _center{0};
  std::weak_ptr<PhysicsWorld> _world;
  BodyId _body = NO_BODY;
  std::string _problem;
  glm::vec3 _lastPosition{0};
  glm::quat _lastRotation{1, 0, 0, 0};
  glm::vec3 _lastScale{1};
  int _lastLayer = 0;
  unsigned long long _lastWorldStamp = 0;  // the transform's stamp when last synchronised
};

}  // namespace lurk
