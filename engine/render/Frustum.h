#pragma once
// The six planes of a camera's view volume, for culling and visibility tests.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"

namespace lurk {

class Frustum {
 public:
  // From a combined projection * view matrix (clip z in [-w, w]).
  static Frustum FromMatrix(const glm::mat4& viewProjection);

  // True when any part of the box may be inside (conservative near the corners).
  bool Intersects(const Bounds& bounds) const;
  bool Contains(const glm::vec3& point) const;
  bool IntersectsSphere(const glm::vec3& center, float radius) const;
  const std::array<glm::vec4, 6>& planes() const { return _planes; }

 private:
  // Each plane is (normal, d) with the normal pointing inside: dot(n, p) + d >= 0 inside.
  std::array<glm::vec4, 6> _planes{};
};

}  // namespace lurk
