/*
 * Answers the monster avatar's clip events with sound: the attack clip follows the replicated
 * index, while steps pick a random clip. A missing source or clip leaves the event silent.
 */
#include "game/net/Local_SecondPlayerAnimationEvents.h"

#include "engine/audio/AudioSource.h"
#include "game/core/CommonUtils.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"

namespace lurk {

void Local_SecondPlayerAnimationEvents::MonsterEventStartAttack() {
  AudioSource* mouth = mouthAudioSource.Get();
  if (!mouth || attackSounds.empty()) return;
  const Remote_OtherPlayerDataReceiver* data = dataReceiver.Get();
  // The index comes from the other side: one beyond this list plays the first clip.
  const int index = data ? data->mouthClipIndexPlayer2.Value() : 0;
  // The sign is tested before the cast, since -1 would become a huge size_t. With three clips,
  // index 2 plays the third, while 3 or -1 plays the first.
  const size_t pick = index >= 0 && static_cast<size_t>(index) < attackSounds.size() ? static_cast<size_t>(index) : 0;
  mouth->clip = attackSounds[pick];
  mouth->Play();
  ++_attacksPlayed;
}

void Local_SecondPlayerAnimationEvents::MonsterEventPlayStepSound() {
  AudioSource* step = stepAudioSource.Get();
  AudioClipRef clip = CommonUtils::RandomItem(stepSounds);
  if (!step || !clip) return;
  step->clip = clip;
  step->Play();
}

}  // namespace lurk
