#pragma once
// Queries of the navigation mesh of the running engine (none: nothing is found). There is one
// area, so an area mask only needs bit 0 (AllAreas has it).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

namespace lurk {

class NavMesh {
 public:
  static constexpr int AllAreas = -1;

  // The nearest mesh point within maxDistance of `source`.
  static bool SamplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int areaMask);
  // False (status PathInvalid, no corners) when no path can start or end on the mesh.
  static bool CalculatePath(const glm::vec3& source, const glm::vec3& target, int areaMask, NavMeshPath& path);

  // Debug line lists (pairs of points): every mesh polygon edge, and every agent's path.
  static std::vector<glm::vec3> DebugMeshLines();
  static std::vector<glm::vec3> DebugPathLines();
};

}  // namespace lurk
