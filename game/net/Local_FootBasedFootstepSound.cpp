/*
 * Compares the height of each foot with a threshold every frame and calls PlayStepAudio once when
 * a foot crosses below it. Subclasses hold steps back through MayStep.
 */
#include "game/net/Local_FootBasedFootstepSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/CommonUtils.h"

namespace lurk {

void Local_FootBasedFootstepSound::Update() {
  const float threshold = transform().position().y + TRIGGER_OFFSET;
  const bool allowed = MayStep();
  auto foot = [&](const Handle<GameObject>& f, bool& wasDown) {
    const GameObject* o = f.Get();
    if (!o) return;
    const bool down = o->transform().position().y < threshold;
    if (down && !wasDown && allowed) PlayStepAudio();
    // Stored even while steps are not allowed, so a foot already down when they are allowed again
    // stays silent until it lifts and falls.
    wasDown = down;
  };
  foot(leftFoot, _playedThisTimeLeft);
  foot(rightFoot, _playedThisTimeRight);
}

void Local_FootBasedFootstepSound::PlayStepAudio() {
  ++_stepsTaken;
  AudioSource* source = stepAudioSource.Get();
  const AudioClipRef clip = CommonUtils::RandomItem(stepSounds);
  if (source && clip) source->PlayOneShot(clip);
}

}  // namespace lurk
