#pragma once
// Dying in the hospital: a player left in the dark for good (the fuse box beyond repair and
// no flashlight with battery in hand) cannot go on, so a death then ends the game; the held
// flashlight drops and tumbles to the floor, and is back in hand on waking up; waking up
// restores the camera effects the hospital's quality settings allow. A player dying standing lets
// the held item fall with a knock; a player hiding in a cabinet is no longer inside it. The hospital's opening
// (waking up on the bed) is driven by its wake-up animation through the named operations.
#include <glm/gtc/quaternion.hpp>

#include "game/death/DeathAnimation.h"

namespace lurk {

class Animator;
class FlashlightController;
class SimpleFallSound;

class HospitalDeathAnimation : public DeathAnimation {
 public:
  // Editor-set.
  float initialFadeSpeed = 1;
  float firstBWEffectSpeed = 0.5f;
  Handle<GameObject> explanationText;  // shown when a death ends the run early
  Handle<lurk::SimplePerlinShake> wakeUpShake;
  Handle<lurk::Animator> wakeUpAnimator;
  MinMaxRange flashlightPushForceRange{0.5f, 1.5f};
  MinMaxRange flashlightStartTorqueRange{0.2f, 0.6f};
  Handle<lurk::SimpleFallSound> holdingObject;  // the held item's knock when it hits the floor

  void ToggleTouchControls();
  void RaisingWakeUpAnimation();
  void FadeOutBWEffect();
  void FinishWakeUpAnimation();
  void FinishWakeUp();
  bool FlashlightDropped() const { return _flashlightDropped; }

  void Start() override;

 protected:
  void RequestPlayer1Configurations() override;
  void Killed() override;
  void GoingRespawn() override;
  void CheckPlayerInSky() override;
  bool CanShowDeadLives() override;
  void ResetCameraFXOnSpawn() override;

 private:
  bool PlayerHasAProblem() const;
  Routine FadeOutBWEffectAnimation();
  Routine EnableFlashlight();
  static FlashlightController* Flashlight();
  bool _problem = false;
  bool _flashlightDropped = false;
  Handle<GameObject> _flashlightParent;
  glm::quat _flashlightLocalRotation{1, 0, 0, 0};
};

}  // namespace lurk
