/*
 * Fades one audio source between silence and its default volume, a step per frame in a routine.
 * TurnOn and TurnOff stop the running routine before starting their own, so two fades do not pull
 * the volume in opposite directions. Only the fade to silence stops the source at its end.
 */
#include "game/levels/AmbientSound.h"

#include "engine/audio/AudioSource.h"
#include "game/core/CommonUtils.h"
#include "game/net/GameNetworking.h"

namespace lurk {

void AmbientSound::Start() {
  // The monster player's side of a Horrific game hears the level without its hum.
  if (GameNetworking::HorrificOnline())
    if (AudioSource* source = audioSource.Get()) source->Stop();
}

void AmbientSound::TurnOn() {
  _on = true;
  StopAllRoutines();
  if (AudioSource* source = audioSource.Get(); source && !source->isPlaying()) source->Play();
  StartRoutine(FadeTo(defaultVolume, false));
}

void AmbientSound::TurnOff() {
  _on = false;
  StopAllRoutines();
  StartRoutine(FadeTo(0, true));
}

void AmbientSound::UpdateDefaultVolume(float volume) {
  defaultVolume = volume;
  if (AudioSource* source = audioSource.Get(); source && _on) source->volume = volume;
}

Routine AmbientSound::FadeTo(float target, bool stopAtEnd) {
  for (;;) {
    AudioSource* source = audioSource.Get();
    if (!source) co_return;
    source->volume = source->volume < target ? CommonUtils::LinearApproximationUp(source->volume, target, fadeSpeed)
                                             : CommonUtils::LinearApproximationDown(source->volume, target, fadeSpeed);
    // The loop ends on exact equality, so the approximation steps must land on the target itself
    // and not merely come near it.
    if (source->volume == target) {
      if (stopAtEnd) source->Stop();
      co_return;
    }
    co_await NextFrame();
  }
}

}  // namespace lurk
