/*
 * Takes six inward-facing planes from a matrix and rejects a shape as soon as it lies wholly
 * outside one of them.
 */
#include "engine/render/Frustum.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace lurk {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Gribb and Hartmann: rows of the matrix combined give the clip planes.
  auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  Frustum f;
  f._planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (auto& p : f._planes) {
    float len = glm::length(glm::vec3(p));
    // Unit normals make the plane sum a true distance, which the sphere radius is compared with; a
    // zero normal is left alone to avoid dividing by zero.
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& b) const {
  for (const auto& p : _planes) {
    glm::vec3 n(p);
    // The box's reach along the normal: if even that falls short of the plane, no corner is
    // inside.
    float r = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
    if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
  }
  return true;
}

bool Frustum::Contains(const glm::vec3& point) const { return IntersectsSphere(point, 0.0f); }

bool Frustum::IntersectsSphere(const glm::vec3& center, float radius) const {
  for (const auto& p : _planes) {
    if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace lurk
