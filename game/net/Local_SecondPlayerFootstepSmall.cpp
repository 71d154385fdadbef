/*
 * Fills a timer at a rate set by the monster player's speed and plays one light step each time it
 * reaches 1.
 */
#include "game/net/Local_SecondPlayerFootstepSmall.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/player/SecondFootstepSound.h"

namespace lurk {

void Local_SecondPlayerFootstepSmall::Update() {
  const Remote_OtherPlayerAnimatorBase* animator = otherPlayerAnimator.Get();
  if (!animator) return;
  // At speedMult 2 and speed 1 a step comes about every half second. The cap and the reset to 0
  // mean a long frame gives one step, not several.
  _timing = std::min(_timing + speedMult * animator->Player2Speed() * Time::deltaTime(), 1.0f);
  if (_timing < 1) return;
  _timing = 0;
  if (const SecondFootstepSound* steps = secondFootstepSound.Get()) steps->PlayRandomAudioAsSmall(audioSource.Get());
}

}  // namespace lurk
