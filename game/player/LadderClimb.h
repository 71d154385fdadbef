#pragma once
// A ladder: its trigger volume covers it. From the foot the player grabs it by pushing forward
// while facing it, then climbs up and down with the joystick; from the top a short scripted
// descent carries the player onto it. While on it the yaw is held in a window around the
// ladder's facing and running and crouching are off. Only the player's own body counts: other
// bodies in the volume neither grab the ladder nor speed the climb.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class CameraLook;
class Crouch;
class GameObject;
class Image;
class PlayerFootstepSound;
class RunLoader;

class LadderClimb : public Behaviour {
 public:
  // Editor-set.
  Handle<CameraLook> camLook;
  Handle<Crouch> crouch;
  Handle<Image> crouchButton;
  Handle<Image> releaseButton;
  Handle<PlayerFootstepSound> farmFootsteps;
  Handle<RunLoader> runButton;
  Handle<GameObject> downTransform;
  Handle<GameObject> upTransform;
  Handle<GameObject> upDownstairsLerpTransform;
  Handle<GameObject> lerpToDownstairsPerlinPivot;
  glm::vec3 lerpToDownstairsPerlinRotationInfluence{1, 1, 1};
  float lerpToDownstairsPerlinFade = 2;
  float lerpToDownstairsPerlinMagnitude = 4;
  float lerpToDownstairsPerlinRoughness = 2;
  float lerpToDownstairsPositionSpeed = 0.3f;
  float lerpToDownstairsRotDelay = 0.1f;
  float lockCameraRange = 60;
  float playerGoingToLadderAngle = 45;
  float reachConsiderationDistance = 0.2f;
  float climbSpeed = 1.5f;
  float sensitivity = 0.3f;
  float lerpToCenterSpeed = 0.15f;

  bool PlayerCatch = false;

  void NotifyPlayerDead();
  void SetPlayerOnFloor(bool onFloor);
  void PlayerStayInDownTrigger();
  void PlayerExitInDownTrigger();

  const MinMaxRange& wantDownStairRange() const { return _wantDownStairRange; }
  float cameraLookRangeCenter() const { return _cameraLookRangeCenter; }
  bool playerJumpingToTheRoof() const { return _playerJumpingToTheRoof; }

  // Whether a collider is the player's own body.
  static bool IsPlayerBody(const Collider* other);

  void Start() override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void LockPlayer();
  void ReleasePlayer();
  void Climb();
  float ForwardInput() const;
  Routine DownstairsAnimation();

  bool _playerJumpingToTheRoof = false;
  bool _playerOnTheFloor = false;
  bool _releaseWasShown = false;
  float _cameraLookRangeCenter = 0;
  MinMaxRange _lockCameraLookRange;
  MinMaxRange _wantDownStairRange;
};

}  // namespace lurk
