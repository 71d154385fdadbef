#pragma once
// The game's navigation questions answered by the engine's navigation mesh.
#include "game/core/NavigationQuery.h"

namespace lurk {

class NavMeshNavigationQuery : public NavigationQuery {
 public:
  bool SamplePosition(const glm::vec3& position, float maxDistance, int areaMask, NavigationHit& hit) const override;
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask, NavigationPath& path) const override;

  // Makes one process-wide instance the current query.
  static void Install();
};

}  // namespace lurk
