/*
 * Plays a swing and breaks the chosen barrier at its impact. PlayAnim stores the barrier;
 * BrokeWoodLocker uses it later, or at once without an animator.
 */
#include "game/items/Crowbar.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "game/world/BoardBarrier.h"

namespace lurk {

void Crowbar::PlayAnim(BoardBarrier* barrier) {
  _selectBarrier = barrier;
  if (Animator* swing = animator.Get()) {
    swing->Play(SWING_STATE, 0, 0);
    return;
  }
  // Without a swing to carry the events, the blow lands at once.
  Woosh();
  BrokeWoodLocker();
}

bool Crowbar::IsPlayingAnim() const {
  const Animator* swing = animator.Get();
  return swing && swing->GetCurrentAnimatorStateInfo(0).IsName(SWING_STATE);
}

void Crowbar::Woosh() {
  if (AudioSource* swing = audioSource.Get()) swing->Play();
}

void Crowbar::BrokeWoodLocker() {
  if (BoardBarrier* barrier = _selectBarrier.Get()) barrier->Broke();
  // Forgetting the barrier makes a second impact event harmless until the next PlayAnim.
  _selectBarrier.Reset();
}

}  // namespace lurk
