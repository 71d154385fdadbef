#pragma once
// The monster's eyes and ears. A few times a second it decides whether the monster sees the
// player (horizontal distance and cone, confirmed by a line of sight), hears the player (a
// distance that crouching fully or standing still defeats) and has the player right in front
// of its mouth. It only publishes the three flags; the brain acts on them.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <glm/vec3.hpp>

namespace lurk {

class BoxCollider;
class Crouch;
class Transform;
class GameObject;

class EnemySense : public Behaviour {
 public:
  static constexpr float UPDATE_DELAY = 0.5f;
  static constexpr float DANGER_UPDATE_DELAY = 0.2f;
  static constexpr float PROXIMITY_RANGE_TO_MAX_SENSOR = 2;
  static constexpr float LISTEN_DISTANCE = 4;
  static constexpr float BIG_LISTEN_DISTANCE = 10;
  static constexpr float MINIMUM_PLAYER_DISTANCE_TO_ATTACK = 0.5f;

  // Editor-set.
  Handle<BoxCollider> playerColliderToRaycast;
  Handle<lurk::Crouch> crouch;
  float viewDistance = 15;
  Handle<GameObject> headTransform;
  Handle<GameObject> playerTransform;

  bool SeeingPlayer() const { return _seeingPlayer; }
  bool HearingPlayer() const { return _hearingPlayer; }
  bool FrontOfMouth() const { return _frontOfMouth; }

  // One forced "heard" at the next evaluation; lost while this object is inactive.
  void WarnHearing();
  // The point the line of sight aims at: the body box's centre, or its bottom unless the
  // player stands fully upright (low cover hides a crouching player).
  glm::vec3 GetPlayerRaycastTarget() const;

  void Update() override;
  void OnDisable() override;

 private:
  void EvalVision();
  bool EvalHearing();
  void ClearFlags();

  bool _seeingPlayer = false;
  bool _hearingPlayer = false;
  bool _frontOfMouth = false;
  float _timer = 0;
  bool _hearingWarningScheduled = false;
};

}  // namespace lurk
