/*
 * Answers static mesh queries by passing them to the world of the current NavSystem. The point and
 * path queries reset their output before any check, so an early return leaves no old result
 * behind. They sync obstacles before asking, so that an obstacle moved earlier in the frame
 * already counts.
 */
#include "engine/nav/NavMesh.h"

#include <glm/geometric.hpp>

#include "engine/nav/NavSystem.h"

namespace lurk {

namespace {
// The mesh has a single area, number 0.
bool AreaAllowed(int areaMask) { return (areaMask & 1) != 0; }
}  // namespace

bool NavMesh::SamplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = {};
  NavSystem* system = NavSystem::Current();
  if (!system || !AreaAllowed(areaMask)) return false;
  system->SyncObstacles();
  glm::vec3 p;
  if (!system->world().SamplePosition(source, maxDistance, p)) return false;
  hit.position = p;
  // Straight-line distance in 3D, height included: a source 2 above the found point gives 2.
  hit.distance = glm::length(p - source);
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const glm::vec3& source, const glm::vec3& target, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  NavSystem* system = NavSystem::Current();
  if (!system || !AreaAllowed(areaMask)) return false;
  system->SyncObstacles();
  switch (system->world().CalculatePath(source, target, path.corners)) {
    case NavPathStatus::Complete: path.status = NavMeshPathStatus::PathComplete; break;
    case NavPathStatus::Partial: path.status = NavMeshPathStatus::PathPartial; break;
    case NavPathStatus::Invalid: path.status = NavMeshPathStatus::PathInvalid; break;
  }
  // A partial path counts as success, so callers that must reach the target have to check status
  // as well.
  return path.status != NavMeshPathStatus::PathInvalid;
}

std::vector<glm::vec3> NavMesh::DebugMeshLines() {
  NavSystem* system = NavSystem::Current();
  return system ? system->world().DebugMeshLines() : std::vector<glm::vec3>{};
}

std::vector<glm::vec3> NavMesh::DebugPathLines() {
  NavSystem* system = NavSystem::Current();
  return system ? system->DebugPathLines() : std::vector<glm::vec3>{};
}

}  // namespace lurk
