#pragma once
// Static triangle geometry (walls, floors, terrain); it never moves freely.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace lurk {

class MeshCollider : public Collider {
 public:
  const std::vector<glm::vec3>& vertices() const { return _vertices; }
  const std::vector<std::uint32_t>& indices() const { return _indices; }
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  ShapeDesc Shape() const override;

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  std::vector<glm::vec3> _vertices;
  std::vector<std::uint32_t> _indices;
};

}  // namespace lurk
