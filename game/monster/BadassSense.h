#pragma once
// The second creature's eyes: twice a second (every frame when the player is within 2 m) it
// decides whether it sees the player, by horizontal distance, a cone of its own width and a
// line of sight to the bottom of the player's body. After the first sighting it sees farther.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <glm/vec3.hpp>

namespace lurk {

class BoxCollider;
class GameObject;

class BadassSense : public Behaviour {
 public:
  static constexpr float UPDATE_DELAY = 0.5f;
  static constexpr float PROXIMITY_RANGE_TO_MAX_SENSOR = 2;
  // How far ahead of the head a door stops the creature.
  static constexpr float OBSTACLE_CHECK_DISTANCE = 1;
  // The aim point sits this far above the bottom of the player's body: the bottom itself
  // lies on the floor the player stands on, which would block every line of sight.
  static constexpr float FLOOR_CLEARANCE = 0.05f;

  // Editor-set.
  float viewDistance = 6;      // before the first sighting
  float farViewDistance = 12;  // after it
  float fov = 120;             // full cone, degrees
  Handle<BoxCollider> playerColliderToRaycast;
  Handle<GameObject> headTransform;
  Handle<GameObject> playerTransform;

  bool SeeingPlayer() const { return _seeingPlayer; }
  float CurrentViewDistance() const { return _currentViewDistance; }
  // A door trigger within a metre of the head along `direction`.
  bool CheckObstacle(const glm::vec3& direction) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void EvalVision();
  glm::vec3 HeadPosition() const;

  float _currentViewDistance = 0;
  float _timer = 0;
  bool _seeingPlayer = false;
};

}  // namespace lurk
