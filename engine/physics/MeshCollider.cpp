/*
 * Stores an unscaled indexed mesh and builds its shape with each vertex multiplied by the world
 * scale.
 */
#include "engine/physics/MeshCollider.h"

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace lurk {

ShapeDesc MeshCollider::Shape() const {
  const glm::vec3 scale = transform().lossyScale();
  ShapeDesc s;
  s.type = ShapeType::Mesh;
  s.center = center() * scale;
  s.vertices.reserve(_vertices.size());
  for (const glm::vec3& v : _vertices) s.vertices.push_back(v * scale);
  s.indices = _indices;
  return s;
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  ShapeDesc s;
  s.type = ShapeType::Mesh;
  // Copied rather than moved, because the arguments are still needed after the check; a refused
  // mesh leaves the old one in place.
  s.vertices = vertices;
  s.indices = indices;
  if (!AcceptShape(s)) return;
  _vertices = std::move(vertices);
  _indices = std::move(indices);
  ShapeChanged();
}

}  // namespace lurk
