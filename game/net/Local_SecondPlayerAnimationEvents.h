#pragma once
// The monster avatar's clip events on the host: the bite's sound as its attack swings down
// (the clip the monster player heard, by the replicated index) and its heavy steps.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class Remote_OtherPlayerDataReceiver;

class Local_SecondPlayerAnimationEvents : public Behaviour {
 public:
  // Editor-set.
  std::vector<AudioClipRef> attackSounds;
  Handle<AudioSource> mouthAudioSource;
  Handle<Remote_OtherPlayerDataReceiver> dataReceiver;
  std::vector<AudioClipRef> stepSounds;
  Handle<AudioSource> stepAudioSource;

  void MonsterEventStartAttack();
  // The strike itself decides nothing here: the kill comes from the monster player's bite.
  void MonsterEventFinishAttack() {}
  void MonsterEventPlayStepSound();

  int attacksPlayed() const { return _attacksPlayed; }

 private:
  int _attacksPlayed = 0;
};

}  // namespace lurk
