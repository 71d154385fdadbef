#pragma once
// Marks walkable level geometry for the navigation mesh build: the solid box and mesh
// colliders of its object and children, plus any triangles given here (object space).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavTypes.h"

namespace lurk {

class NavMeshSource : public Component {
 public:
  bool useColliders = true;
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;

  // Appends this source's triangles in world space.
  void Collect(NavGeometry& out) const;
};

}  // namespace lurk
