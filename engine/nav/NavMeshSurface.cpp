/*
 * Turns the component's agent numbers into build settings and hands them, with the object's scene,
 * to the current NavSystem; a failure of either kind ends in one log line and a message in
 * lastError.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"

namespace lurk {

NavBuildSettings NavMeshSurface::Settings() const {
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.agentSlope = agentSlope;
  s.cellSize = cellSize;
  return s;
}

bool NavMeshSurface::Build() {
  NavSystem* system = NavSystem::Current();
  if (!system) {
    // BuildFromScene fills lastError on its own failures, so only this case needs its text here.
    lastError = "no navigation system is running";
  } else if (system->BuildFromScene(gameObject().scene(), Settings(), lastError)) {
    lastError.clear();
    return true;
  }
  Log::Error(gameObject().name + ": navigation mesh not built: " + lastError);
  return false;
}

void NavMeshSurface::Start() {
  if (buildOnStart) Build();
}

}  // namespace lurk
