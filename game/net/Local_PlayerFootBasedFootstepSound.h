#pragma once
// The survivor avatar's steps: silent while the survivor crouches or stands still.
#include "engine/core/Handle.h"
#include "game/net/Local_FootBasedFootstepSound.h"

namespace lurk {

class Remote_OtherPlayerAnimatorBase;

class Local_PlayerFootBasedFootstepSound : public Local_FootBasedFootstepSound {
 public:
  Handle<Remote_OtherPlayerAnimatorBase> playerAnimator;  // editor-set

 protected:
  bool MayStep() const override;
};

}  // namespace lurk
