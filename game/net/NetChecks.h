#pragma once
// The checks every value from the other instance passes before it is used: finite numbers,
// positions within the level's bounds, indices within their lists. A failed check is counted
// (NetRefusals) by the caller.
#include <cmath>
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lurk {

struct NetChecks {
  // No level reaches further from the origin than this, in any direction.
  static constexpr float LEVEL_BOUND = 1000;

  static bool Finite(float v) { return std::isfinite(v); }
  static bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
  static bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  static bool InLevel(const glm::vec3& p) {
    return Finite(p) && std::abs(p.x) <= LEVEL_BOUND && std::abs(p.y) <= LEVEL_BOUND && std::abs(p.z) <= LEVEL_BOUND;
  }
  // A move vector: finite, each part within [-limit, limit] (running doubles a unit vector).
  static bool MoveVector(const glm::vec2& v, float limit = 2.5f) {
    return Finite(v) && std::abs(v.x) <= limit && std::abs(v.y) <= limit;
  }
  static bool Index(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }
};

}  // namespace lurk
