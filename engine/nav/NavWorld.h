#pragma once
// A navigation mesh built from triangle soup (Recast), queried with Detour, carved by box and
// cylinder obstacles (DetourTileCache) and walked by a crowd of agents (DetourCrowd). None of
// those libraries shows in this header.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavTypes.h"

namespace lurk {

class NavWorld {
 public:
  NavWorld();
  ~NavWorld();
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;

  // Replaces the mesh (and drops every agent and obstacle). False with `error` when the
  // input is broken or yields no walkable surface; the previous mesh then stays.
  bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);
  bool built() const;
  const NavBuildSettings& settings() const { return _settings; }
  int polygonCount() const;

  // The nearest point of the mesh within maxDistance (a sphere) of `point`.
  bool SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& onMesh) const;
  // Corners from `from` to `to`. Complete only when the last corner is the target (as
  // found on the mesh); Partial ends at the reachable point nearest to it; Invalid (no
  // corners) when either end is off the mesh or input is not finite.
  NavPathStatus CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

  // Obstacles carve the mesh once Update (or Flush) has run. 0 when refused.
  using ObstacleId = std::uint32_t;
  ObstacleId AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents, float yawDegrees);
  ObstacleId AddCylinderObstacle(const glm::vec3& bottom, float radius, float height);
  void RemoveObstacle(ObstacleId id);
  // Applies every pending obstacle change to the mesh now.
  void Flush();

  // Agents (-1 when refused: no mesh near the point, or the crowd is full).
  int AddAgent(const glm::vec3& position, const NavAgentParams& params);
  void RemoveAgent(int agent);
  void SetAgentParams(int agent, const NavAgentParams& params);
  // Moves an agent to a point on the mesh at once; false (agent unchanged) when none is near.
  bool WarpAgent(int agent, const glm::vec3& position);
  // False when the target is not near the mesh.
  bool SetAgentTarget(int agent, const glm::vec3& target);
  void StopAgent(int agent);
  glm::vec3 AgentPosition(int agent) const;
  glm::vec3 AgentVelocity(int agent) const;
  glm::vec3 AgentDesiredVelocity(int agent) const;
  bool AgentHasPath(int agent) const;
  bool AgentPathPending(int agent) const;
  // Along the agent's path to its target; 0 without one.
  float AgentRemainingDistance(int agent) const;
  std::vector<glm::vec3> AgentCorners(int agent) const;

  // Obstacle changes, then the crowd, by dt seconds.
  void Update(float dt);

  // Line list (pairs of points) of every polygon edge, for debug overlays.
  std::vector<glm::vec3> DebugMeshLines() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  NavBuildSettings _settings;
};

}  // namespace lurk
