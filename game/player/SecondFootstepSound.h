#pragma once
// The monster player's footsteps: heavy steps in its big form, light ones in its small form.
#include <vector>

#include "game/player/SimpleFootstepSound.h"

namespace lurk {

class SecondFootstepSound : public SimpleFootstepSound {
 public:
  float bigVolume = 1;
  float smallVolume = 0.4f;
  std::vector<AudioClipRef> bigStepSounds;
  std::vector<AudioClipRef> smallStepSounds;

  void SetSoundProfile(bool isDuzadArizev);
  // One small-form step on another source, leaving the profile alone.
  void PlayRandomAudioAsSmall(AudioSource* source) const;
};

}  // namespace lurk
