#include "game/player/SecondFootstepSound.h"

#include "engine/audio/AudioSource.h"

namespace lurk {

void SecondFootstepSound::SetSoundProfile(bool isDuzadArizev) {
  if (audioSource) audioSource->volume = isDuzadArizev ? bigVolume : smallVolume;
  stepSounds = isDuzadArizev ? bigStepSounds : smallStepSounds;
}

void SecondFootstepSound::PlayRandomAudioAsSmall(AudioSource* source) const {
  AudioClipRef clip = PickFrom(smallStepSounds);
  if (!source || !clip) return;
  source->clip = clip;
  source->pitch = FOOTSTEP_PITCH_RANGE.GetRandomValue();
  source->Play();
}

}  // namespace lurk
