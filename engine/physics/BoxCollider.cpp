/*
 * Builds the box shape at world scale and sends size changes through the base's checked setter.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lurk {

ShapeDesc BoxCollider::Shape() const {
  // A mirrored axis must not give a negative size: scale -2 on size 1 gives 2.
  const glm::vec3 scale = glm::abs(transform().lossyScale());
  ShapeDesc s;
  s.type = ShapeType::Box;
  s.size = _size * scale;
  s.center = center() * scale;
  return s;
}

void BoxCollider::SetSize(const glm::vec3& value) { SetShapeField(_size, &ShapeDesc::size, value); }

}  // namespace lurk
