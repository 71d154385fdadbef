#pragma once
// Owns the navigation mesh of the running engine. Each frame, after Update and routines, it
// carves the mesh with the obstacles that changed, moves the agents and writes their poses
// to their transforms. One per engine; agents and obstacles join it when enabled.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/nav/NavWorld.h"

namespace lurk {

class NavMeshAgent;
class NavMeshObstacle;
class Scene;

class NavSystem : public EngineSystem {
 public:
  NavSystem();
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  static NavSystem* Current();
  NavWorld& world() { return _world; }

  // Replaces the mesh; agents and obstacles carry over onto the new one. On failure the old
  // mesh stays and `error` says why.
  bool Build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);
  // From every active NavMeshSource of the scene.
  bool BuildFromScene(const Scene& scene, const NavBuildSettings& settings, std::string& error);

  void OnAnimate(float deltaTime) override;
  // Applies obstacle changes to the mesh now (queries do this first).
  void SyncObstacles();

  std::vector<glm::vec3> DebugPathLines() const;

 private:
  friend class NavMeshAgent;
  friend class NavMeshObstacle;
  void Add(NavMeshAgent* a);
  void Remove(NavMeshAgent* a);
  void Add(NavMeshObstacle* o);
  void Remove(NavMeshObstacle* o);

  NavWorld _world;
  std::vector<NavMeshAgent*> _agents;
  std::vector<NavMeshObstacle*> _obstacles;
  bool _removed = false;  // an obstacle left since the last flush
};

}  // namespace lurk
