/*
 * Builds the capsule shape at world scale and sends radius and height changes through the base's
 * checked setter.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lurk {

ShapeDesc CapsuleCollider::Shape() const {
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  ShapeDesc s;
  s.type = ShapeType::Capsule;
  s.radius = _radius * std::max(scale.x, scale.z);
  // A capsule cannot be shorter than its two caps: radius 0.5 and height 2 at scale (3, 1, 1) give
  // radius 1.5, so the height rises to 3.
  s.height = std::max(_height * scale.y, 2 * s.radius);
  s.center = center() * scale;
  return s;
}

void CapsuleCollider::SetRadius(float value) { SetShapeField(_radius, &ShapeDesc::radius, value); }
void CapsuleCollider::SetHeight(float value) { SetShapeField(_height, &ShapeDesc::height, value); }

}  // namespace lurk
