#pragma once
// The small creature's steps as the host hears them: light steps from the creature avatar,
// quicker the faster the monster player moves.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Remote_OtherPlayerAnimatorBase;
class SecondFootstepSound;

class Local_SecondPlayerFootstepSmall : public Behaviour {
 public:
  // Editor-set.
  Handle<Remote_OtherPlayerAnimatorBase> otherPlayerAnimator;
  Handle<SecondFootstepSound> secondFootstepSound;  // gives the small form's step clips
  Handle<AudioSource> audioSource;
  float speedMult = 2;

  // The creature's clips mark their footfalls too; the steps here follow the replicated speed,
  // which also sounds when the avatar's clip lags behind it, so the marks stay silent.
  void CreatureEventPlayStepSound() {}

  void Update() override;

 private:
  float _timing = 0;
};

}  // namespace lurk
