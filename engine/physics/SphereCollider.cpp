/*
 * Builds the sphere's shape from its local radius and centre and the transform's world scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lurk {

namespace {

float Widest(const glm::vec3& v) { return std::max({v.x, v.y, v.z}); }

}  // namespace

ShapeDesc SphereCollider::Shape() const {
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  ShapeDesc s;
  s.type = ShapeType::Sphere;
  // A sphere cannot stretch, so the widest axis wins: radius 0.5 at scale (1, -2, 3) gives 1.5.
  s.radius = _radius * Widest(scale);
  s.center = center() * scale;
  return s;
}

void SphereCollider::SetRadius(float value) { SetShapeField(_radius, &ShapeDesc::radius, value); }

}  // namespace lurk
