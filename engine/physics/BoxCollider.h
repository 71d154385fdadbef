/*
 * A box collider that stores its size unscaled, one unit per axis by default; Shape() applies the
 * scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace lurk {

class BoxCollider : public Collider {
 public:
  glm::vec3 size() const { return _size; }
  void SetSize(const glm::vec3& value);
  ShapeDesc Shape() const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  glm::vec3 _size{1};
};

}  // namespace lurk
