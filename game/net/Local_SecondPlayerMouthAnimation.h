#pragma once
// The monster player's bite: the mouth lunges forward from the camera and back. At the far end
// of the lunge a survivor within BITE_RANGE in front of the camera is caught, and the kill
// goes to the host, which checks it again. A new bite waits until the mouth is back at rest.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/Behaviour.h"

namespace lurk {

class AudioSource;
class GameObject;
class Remote_OtherPlayerAnimatorBase;
class Remote_OtherPlayerController;
class Remote_OtherPlayerDataReceiver;

class Local_SecondPlayerMouthAnimation : public Behaviour {
 public:
  static constexpr float BITE_RANGE = 1.8f;
  static constexpr float BITE_COS_ANGLE = 0.5f;  // within 60 degrees of the view
  static constexpr float LUNGE_TIME = 0.2f;

  Handle<GameObject> camTransform;
  Handle<Remote_OtherPlayerAnimatorBase> otherPlayerAnimator;
  Handle<Remote_OtherPlayerDataReceiver> dataReceiver;
  Handle<Remote_OtherPlayerController> otherPlayerController;
  Handle<AudioSource> mouthAudioSource;
  int attackClipCount = 1;

  bool Animating() const { return _animating; }
  void Attack();
  void PlayAttackSound();
  // Whether the survivor's proxy is within the bite from where the camera is now.
  bool SurvivorInBite() const;
  int bites() const { return _bites; }

  // The bite button ("Interact": the left mouse button, a tap on the bite button).
  void Update() override;

 private:
  Routine Lunge();

  bool _animating = false;
  int _bites = 0;
};

}  // namespace lurk
