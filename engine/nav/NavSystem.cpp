/*
 * Keeps the agents and obstacles of the running engine in step with one NavWorld. Build swaps in a
 * new mesh and joins everything to it again, while OnAnimate applies obstacle changes before the
 * agents move, so that they walk on current tiles. The lists hold plain pointers, so a component
 * has to be removed before it is destroyed.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"

namespace lurk {

namespace {

NavSystem* current = nullptr;

template <class T>
void Erase(std::vector<T*>& v, T* item) {
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

}  // namespace

NavSystem::NavSystem() {
  current = this;
  if (!Engine::Exists()) return;
  Engine& engine = Engine::Current();
  engine.AddSystem(this);
  // Components enabled before this system existed are picked up here.
  for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (NavMeshAgent* a : scene->FindObjectsOfType<NavMeshAgent>())
      if (a->isActiveAndEnabled()) Add(a);
    for (NavMeshObstacle* o : scene->FindObjectsOfType<NavMeshObstacle>())
      if (o->isActiveAndEnabled()) Add(o);
  }
}

NavSystem::~NavSystem() {
  if (Engine::Exists()) Engine::Current().RemoveSystem(this);
  // Indices and ids refer to _world, which goes away with this object.
  for (NavMeshAgent* a : _agents) a->_index = -1;
  for (NavMeshObstacle* o : _obstacles) o->_id = 0;
  if (current == this) current = nullptr;
}

NavSystem* NavSystem::Current() { return current; }

void NavSystem::Add(NavMeshAgent* a) {
  if (std::find(_agents.begin(), _agents.end(), a) == _agents.end()) _agents.push_back(a);
  a->Join();
}

void NavSystem::Remove(NavMeshAgent* a) {
  if (a->_index >= 0) _world.RemoveAgent(a->_index);
  a->_index = -1;
  Erase(_agents, a);
}

void NavSystem::Add(NavMeshObstacle* o) {
  if (std::find(_obstacles.begin(), _obstacles.end(), o) == _obstacles.end()) _obstacles.push_back(o);
  o->_dirty = true;
}

void NavSystem::Remove(NavMeshObstacle* o) {
  // Noted here because the obstacle leaves the list and can't report the change to SyncObstacles
  // itself.
  _removed |= o->isCarving();
  o->Clear(_world);
  Erase(_obstacles, o);
}

bool NavSystem::Build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error) {
  if (!_world.Build(geometry, settings, error)) return false;
  // The new mesh has no agents or obstacles yet.
  for (NavMeshAgent* a : _agents) {
    // The old index belongs to the replaced crowd; passing it to RemoveAgent would hit the new
    // one.
    a->_index = -1;
    a->Join();
  }
  for (NavMeshObstacle* o : _obstacles) {
    o->_id = 0;
    o->_dirty = true;
  }
  SyncObstacles();
  return true;
}

bool NavSystem::BuildFromScene(const Scene& scene, const NavBuildSettings& settings, std::string& error) {
  NavGeometry geometry;
  for (const NavMeshSource* s : scene.FindObjectsOfType<NavMeshSource>()) s->Collect(geometry);
  if (geometry.indices.empty()) {
    error = "scene \"" + scene.name() + "\" has no walkable geometry (no NavMeshSource with triangles)";
    return false;
  }
  return Build(geometry, settings, error);
}

void NavSystem::SyncObstacles() {
  bool changed = std::exchange(_removed, false);
  // The |= doesn't short-circuit, so each obstacle syncs even after one has reported a change.
  for (NavMeshObstacle* o : _obstacles) changed |= o->Sync(_world);
  if (changed) _world.Flush();
}

void NavSystem::OnAnimate(float deltaTime) {
  SyncObstacles();
  // Indexing with the size read anew each round stays valid if a call adds an agent.
  for (size_t i = 0; i < _agents.size(); ++i) _agents[i]->BeforeStep();
  _world.Update(deltaTime);
  for (size_t i = 0; i < _agents.size(); ++i) _agents[i]->AfterStep(deltaTime);
}

std::vector<glm::vec3> NavSystem::DebugPathLines() const {
  std::vector<glm::vec3> lines;
  for (const NavMeshAgent* a : _agents) {
    const std::vector<glm::vec3> corners = a->pathCorners();
    // Corners become separate segments, two points each: 3 corners give 4 points.
    for (size_t i = 1; i < corners.size(); ++i) {
      lines.push_back(corners[i - 1]);
      lines.push_back(corners[i]);
    }
  }
  return lines;
}

}  // namespace lurk
