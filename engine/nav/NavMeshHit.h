#pragma once
#include <glm/vec3.hpp>

namespace lurk {

// A point found on the navigation mesh.
struct NavMeshHit {
  glm::vec3 position{0};
  float distance = 0;  // from the point asked about
  bool hit = false;
};

}  // namespace lurk
