/*
 * Swaps the clips and volume that the base class plays its steps with. The profile overwrites
 * stepSounds, so clips set there last only until the first call.
 */
#include "game/player/SecondFootstepSound.h"

#include "engine/audio/AudioSource.h"
#include "game/core/CommonUtils.h"

namespace lurk {

void SecondFootstepSound::SetSoundProfile(bool isDuzadArizev) {
  if (audioSource) audioSource->volume = isDuzadArizev ? bigVolume : smallVolume;
  stepSounds = isDuzadArizev ? bigStepSounds : smallStepSounds;
}

void SecondFootstepSound::PlayRandomAudioAsSmall(AudioSource* source) const {
  PlayAtRandomPitch(source, CommonUtils::RandomItem(smallStepSounds));
}

}  // namespace lurk
