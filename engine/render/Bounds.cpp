/*
 * Box arithmetic on a centre and half-size: growing rebuilds the box from its min and max corners
 * through FromMinMax, while the tests compare centre distances with half-sizes axis by axis, so
 * touching counts as inside.
 */
#include "engine/render/Bounds.h"

#include <cmath>

#include <glm/common.hpp>

namespace lurk {

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
  return {(min + max) * 0.5f, (max - min) * 0.5f};
}

void Bounds::Encapsulate(const glm::vec3& point) {
  *this = FromMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const glm::vec3& point) const {
  glm::vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  glm::vec3 d = glm::abs(other.center - center);
  glm::vec3 e = extents + other.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

float Bounds::SqrDistance(const glm::vec3& point) const {
  // An axis on which the point lies within the box goes negative and is clamped to 0, so a point
  // inside gives 0.
  glm::vec3 d = glm::max(glm::abs(point - center) - extents, glm::vec3(0.0f));
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
  glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  glm::vec3 e(0.0f);
  for (int row = 0; row < 3; ++row) {
    // Absolute values keep the half-size positive under rotation: a unit half-size turned 45
    // degrees gives 0.707 + 0.707 = 1.414.
    e[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
             std::abs(m[2][row]) * extents.z;
  }
  return {c, e};
}

}  // namespace lurk
