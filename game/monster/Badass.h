#pragma once
// The hospital's second creature. The tension manager puts it at a prepared place near the
// player before each appearance of the monster; it waits motionless until it sees the player,
// crawls out onto the navigation mesh, runs after the player while it sees them, stops at
// doors, and once close enough leaps at the player's face, which kills as the monster does.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animator;
class AudioSource;
class BadassSense;
class GameObject;
class NavMeshAgent;

class Badass : public Behaviour {
 public:
  static constexpr float NAV_MESH_SAMPLE_DISTANCE = 5;
  static constexpr float ARRIVED_SQR_DISTANCE = 0.01f;
  static constexpr float KILL_DELAY = 0.25f;

  // Editor-set.
  Handle<lurk::Animator> animator;  // bool "Walking"
  Handle<NavMeshAgent> agent;
  Handle<lurk::BadassSense> badassSense;
  Handle<GameObject> camTransform;       // the player's camera
  Handle<AudioSource> audioSource;       // its noise while it sees the player
  Handle<AudioSource> shitAudioSource;   // the end of the leap
  glm::vec3 offsetFromPlayerFace{0, 0, 0.3f};  // the leap's end, in the camera's space
  float lerpStopPoint = 0.6f;
  float attackDistance = 1.2f;
  float moveTowardsSpeed = 0.6f;
  float distanceAheadToFirstWalk = 1;
  float lerpSpeed = 1.5f;

  // The tension manager has placed and activated it.
  void Spawned();
  void SetTickEnabled(bool active);
  bool Emerging() const { return _emerging; }
  bool Leaping() const { return _leaping; }
  glm::vec3 TargetPosition() const { return _targetPosition; }
  glm::vec3 NearbyNavmeshPoint() const { return _nearbyNavmeshPoint; }

  void OnDisable() override;
  void Update() override;

 private:
  Routine EmergingRoutine();
  Routine LeapRoutine();
  bool PlayerDeadOrWon() const;
  glm::vec3 PlayerPosition() const;

  glm::vec3 _targetPosition{0};
  glm::vec3 _nearbyNavmeshPoint{0};
  bool _emerging = false;
  bool _leaping = false;
};

}  // namespace lurk
