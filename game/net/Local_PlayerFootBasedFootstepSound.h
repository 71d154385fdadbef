#pragma once
// The survivor avatar's steps: silent while the survivor crouches or stands still.
#include "engine/core/Handle.h"
#include "game/net/Local_FootBasedFootstepSound.h"

namespace lurk {

class Remote_OtherPlayerAnimatorBase;

class Local_PlayerFootBasedFootstepSound : public Local_FootBasedFootstepSound {
 public:
  Handle<Remote_OtherPlayerAnimatorBase> playerAnimator;  // editor-set

  // The avatar's clips mark their footfalls too; the steps are taken from the feet, which also
  // come down while the clips blend or the legs twist, so the marks stay silent.
  void AvatarEventPlayStepSound() {}

 protected:
  bool MayStep() const override;
};

}  // namespace lurk
