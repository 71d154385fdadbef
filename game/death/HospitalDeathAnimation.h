#pragma once
// Dying in the hospital: a player left in the dark for good (the fuse box beyond repair and
// no flashlight with battery in hand) cannot go on, so a death then ends the game; waking up
// restores the camera effects the hospital's quality settings allow. The hospital's opening
// (waking up on the bed) is driven by its wake-up animation through the named operations.
#include "game/death/DeathAnimation.h"

namespace lurk {

class Animator;

class HospitalDeathAnimation : public DeathAnimation {
 public:
  // Editor-set.
  float initialFadeSpeed = 1;
  float firstBWEffectSpeed = 0.5f;
  Handle<GameObject> explanationText;  // shown when a death ends the run early
  Handle<lurk::SimplePerlinShake> wakeUpShake;
  Handle<lurk::Animator> wakeUpAnimator;

  void ToggleTouchControls();
  void RaisingWakeUpAnimation();
  void FadeOutBWEffect();
  void FinishWakeUpAnimation();
  void FinishWakeUp();

 protected:
  void RequestPlayer1Configurations() override;
  void CheckPlayerInSky() override;
  bool CanShowDeadLives() override;
  void ResetCameraFXOnSpawn() override;

 private:
  bool PlayerHasAProblem() const;
  Routine FadeOutBWEffectAnimation();
  bool _problem = false;
};

}  // namespace lurk
