#pragma once
// The first player's footsteps: silent while crouched, ladder rungs at full volume while
// climbing, and the sound of stepping down onto a ladder.
#include <vector>

#include "engine/core/Handle.h"
#include "game/player/SimpleFootstepSound.h"

namespace lurk {

class Crouch;

class PlayerFootstepSound : public SimpleFootstepSound {
 public:
  AudioClipRef downToLadderClip;
  std::vector<AudioClipRef> ladderSounds;
  Handle<Crouch> crouch;

  void PlayDownLadderClip();
  void Start() override;

 protected:
  bool MayPlay() const override;
  AudioClipRef ChooseClip() override;

 private:
  float _defaultVolume = 1;
};

}  // namespace lurk
