#pragma once
// An axis-aligned box in world or local space, given by centre and half-size.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace lurk {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }

  void Encapsulate(const glm::vec3& point);
  void Encapsulate(const Bounds& other);
  bool Contains(const glm::vec3& point) const;
  bool Intersects(const Bounds& other) const;
  float SqrDistance(const glm::vec3& point) const;
  // The box around this box after a transform (rotation and scale grow it as needed).
  Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace lurk
