#pragma once
// Walks the player's body: turns the input components' movement vector into a smoothed
// planar velocity at the walking or running speed, adds gravity and moves the level's
// character controller. Keeps the trigger volumes the player is inside, for death.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;
class SimpleTrigger;

class SimplePlayerMovement : public Behaviour {
 public:
  static constexpr float GRAVITY_SPEED = -25;

  float globalSpeedMult = 1;
  glm::vec2 inputVector{0, 0};  // x strafe, y forward; length at most 1
  // Editor-set.
  Handle<GameObject> camTransform;
  float accelerationSmoothTime = 0.1f;
  float diagonalRunLimit = 0.5f;
  float diagonalRunMult = 0.8f;
  float doorPushForce = 1;
  float downReachSubtractor = 0.8f;
  float reverseRunMult = 0.6f;
  float runSpeed = 5;
  float walkSpeed = 2.5f;

  glm::vec3 LocalMove{0};  // this frame's horizontal velocity, world space
  float CurrentUsedSpeed = 1;

  virtual void UpdateCurrentUsedSpeed();
  void ResetVelocity();

  void AddSimpleTrigger(SimpleTrigger* trigger);
  void RemoveSimpleTrigger(SimpleTrigger* trigger);
  void ResetSimpleTriggers();

  // The level's current character controller.
  static float GetSqrVelocity();
  static float GetVelocity();
  static bool IsMoving();
  // Turns the body to face a point and levels the look at the body's new yaw.
  static void LookAtEnemy(const glm::vec3& enemy);

  void Update() override;

 protected:
  void BaseSpeedRule();

  float _vSpeed = 0;
  glm::vec2 _currentMovement{0, 0};
  glm::vec2 _currentVelocity{0, 0};
  std::vector<Handle<SimpleTrigger>> _currentCollidingSimpleTriggerComponents;
};

}  // namespace lurk
