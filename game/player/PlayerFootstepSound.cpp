/*
 * Fits the base class's bob-timed steps to crouching and ladders. Start keeps the source's volume,
 * because climbing raises it to 1 and the next ground step or ladder descent has to put it back.
 */
#include "game/player/PlayerFootstepSound.h"

#include "engine/audio/AudioSource.h"
#include "game/core/CommonUtils.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerRig.h"

namespace lurk {

void PlayerFootstepSound::Start() {
  if (audioSource) _defaultVolume = audioSource->volume;
}

// Not asked while climbing, where the base Update goes by the wave alone, so crouching does not
// mute the rungs.
bool PlayerFootstepSound::MayPlay() const {
  return SimpleFootstepSound::MayPlay() && !(crouch && crouch->CrouchStatus == Crouch::Status::DOWN);
}

AudioClipRef PlayerFootstepSound::ChooseClip() {
  if (PlayerRig::Status() == PlayerStatus::CLIMBING) {
    if (audioSource) audioSource->volume = 1;
    return CommonUtils::RandomItem(ladderSounds.empty() ? GeneratedSteps("metal") : ladderSounds);
  }
  if (audioSource) audioSource->volume = _defaultVolume;
  return BaseChoice();
}

void PlayerFootstepSound::PlayDownLadderClip() {
  if (!audioSource) return;
  AudioClipRef clip = downToLadderClip ? downToLadderClip : CommonUtils::RandomItem(GeneratedSteps("metal"));
  if (!clip) return;
  audioSource->volume = _defaultVolume;
  PlayAtRandomPitch(audioSource.Get(), clip);
}

}  // namespace lurk
