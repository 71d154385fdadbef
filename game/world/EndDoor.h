#pragma once
// The way out: using it wins the level, and the run-away sound follows a second later.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;

class EndDoor : public Behaviour {
 public:
  static constexpr float PLAY_RUN_AUDIO_DELAY = 1;

  Handle<AudioSource> runawayAudio;

  void PlayerWin();
  void PlayRunawayAudio();
};

}  // namespace lurk
