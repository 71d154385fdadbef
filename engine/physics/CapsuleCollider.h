#pragma once
// An upright capsule; `height` includes both caps.
#include "engine/physics/Collider.h"

namespace lurk {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return _radius; }
  float height() const { return _height; }
  void SetRadius(float value);
  void SetHeight(float value);
  ShapeDesc Shape() const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  float _radius = 0.5f;
  float _height = 2.0f;
};

}  // namespace lurk
