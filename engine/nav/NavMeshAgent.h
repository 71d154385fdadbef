#pragma once
// Moves its object over the navigation mesh towards a destination, steering round other
// agents. Its object is kept on the mesh: a teleport of the transform lands on the nearest
// mesh point. Disabled, it neither moves nor holds a place in the crowd.
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavTypes.h"

namespace lurk {

class NavMeshAgent : public Behaviour {
 public:
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;  // degrees per second
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  bool updatePosition = true;
  bool updateRotation = true;

  // False when the agent or the point is not on (or near) the mesh.
  bool SetDestination(const glm::vec3& target);
  glm::vec3 destination() const { return _destination; }
  void ResetPath();
  bool isStopped() const { return _stopped; }
  void SetStopped(bool stopped);
  // Places the agent on the mesh point nearest `position`; false (nothing moves) when none.
  bool Warp(const glm::vec3& position);

  glm::vec3 velocity() const;
  glm::vec3 desiredVelocity() const;
  // Along the path; infinite while a new path is pending and the last one is unknown.
  float remainingDistance() const { return _remaining; }
  bool pathPending() const;
  bool hasPath() const;
  bool isOnNavMesh() const { return _index >= 0; }
  std::vector<glm::vec3> pathCorners() const;

  ~NavMeshAgent() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  bool Join();
  void BeforeStep();
  void AfterStep(float dt);

  int _index = -1;  // slot in the crowd
  glm::vec3 _destination{0};
  bool _hasDestination = false;
  bool _stopped = false;
  bool _arrived = false;
  float _remaining = 0;
  glm::vec3 _written{0};  // the position this agent last gave its transform
  NavAgentParams _applied;  // what the crowd was last given
};

}  // namespace lurk
