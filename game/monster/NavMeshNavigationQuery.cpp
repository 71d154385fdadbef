/*
 * Adapts the engine's NavMesh calls to the NavigationQuery interface, translating results into the
 * game's own types.
 */
#include "game/monster/NavMeshNavigationQuery.h"

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshPath.h"

namespace lurk {

bool NavMeshNavigationQuery::SamplePosition(const glm::vec3& position, float maxDistance, int areaMask,
                                            NavigationHit& hit) const {
  NavMeshHit found;
  // Cleared first, so a failed search leaves no result from an earlier call in hit.
  hit = {};
  if (!NavMesh::SamplePosition(position, found, maxDistance, areaMask) || !found.hit) return false;
  hit.position = found.position;
  hit.hit = true;
  return true;
}

bool NavMeshNavigationQuery::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                                           NavigationPath& path) const {
  NavMeshPath found;
  const bool ok = NavMesh::CalculatePath(from, to, areaMask, found);
  // Corners and status are copied even when the call fails, so the caller must look at the return
  // value or the status before using the path.
  path.corners = found.corners;
  switch (found.status) {
    case NavMeshPathStatus::PathComplete: path.status = NavigationPathStatus::Complete; break;
    case NavMeshPathStatus::PathPartial: path.status = NavigationPathStatus::Partial; break;
    case NavMeshPathStatus::PathInvalid: path.status = NavigationPathStatus::Invalid; break;
  }
  return ok;
}

void NavMeshNavigationQuery::Install() {
  // A function-local static lives until the program ends, so the pointer given to SetCurrent does
  // not dangle while the game runs.
  static NavMeshNavigationQuery query;
  NavigationQuery::SetCurrent(&query);
}

}  // namespace lurk
