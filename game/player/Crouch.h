#pragma once
// Crouching: lowers the body smoothly, shrinks the character controller to fit under
// furniture and refuses to stand up under a low ceiling (a ray up from the head), ducking back
// down when something comes within reach while rising.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;
class Image;
class RunLoader;

class Crouch : public Behaviour {
 public:
  enum class Status { UP = 0, DOWN = 1 };

  // Editor-set.
  Handle<GameObject> deathAnimation;  // a BodyHeightFollower lives on it
  float crouchAnimMaxSpeedAuto = 4;
  float crouchAnimSmooth = 0.15f;
  float crouchDownHeight = 1;
  float deathAnimationGroundPadding = 0.1f;
  Handle<Image> crouchButton;
  Handle<RunLoader> runButton;
  std::string downSprite = "crouch_down";
  std::string upSprite = "crouch_up";
  Handle<GameObject> camAnimCrouch;
  Handle<GameObject> camTransform;

  Status CrouchStatus = Status::UP;

  void ToggleCrouch();
  void ForceReset();
  bool CanGoUp() const;
  float GetCurrentPercentage() const;
  bool ActuallyCrouched() const;
  bool ActuallyStandup() const;
  bool animating() const { return _animating; }

  void Start() override;
  void Update() override;

 private:
  void SetCrouchStatus(Status status);
  void ApplyHeight(float height);
  float ControllerHeight() const;

  bool _animating = false;
  float _crouchUpHeight = 2;
  float _currentHeight = 2;
  float _currentVelocity = 0;
};

}  // namespace lurk
