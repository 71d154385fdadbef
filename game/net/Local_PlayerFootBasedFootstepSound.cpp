/*
 * Limits the base class's steps to a survivor who moves upright, judged from the avatar animator's
 * state.
 */
#include "game/net/Local_PlayerFootBasedFootstepSound.h"

#include "game/net/Remote_OtherPlayerAnimatorBase.h"

namespace lurk {

bool Local_PlayerFootBasedFootstepSound::MayStep() const {
  const Remote_OtherPlayerAnimatorBase* a = playerAnimator.Get();
  if (!a || a->Player1IsCrouching) return false;
  const glm::vec2 d = a->Player1MoveDir;
  // Compares the squared length, so movement must exceed 0.1.
  return d.x * d.x + d.y * d.y > 0.01f;
}

}  // namespace lurk
