/*
 * A collider shaped as a sphere, whose radius is stored before the transform's scale is applied.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace lurk {

class SphereCollider : public Collider {
 public:
  float radius() const { return _radius; }
  void SetRadius(float value);
  ShapeDesc Shape() const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  float _radius = 0.5f;
};

}  // namespace lurk
