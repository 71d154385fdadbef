#pragma once
// Level data for the navigation mesh: the agent size it is built for. At Start (once every
// object of the scene is enabled) it builds the mesh from the scene's NavMeshSource objects;
// a failure is logged and kept in lastError.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavTypes.h"

namespace lurk {

class NavMeshSurface : public Behaviour {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;
  float cellSize = 0.0f;  // 0: from the agent radius
  bool buildOnStart = true;
  std::string lastError;

  NavBuildSettings Settings() const;
  bool Build();
  void Start() override;
};

}  // namespace lurk
