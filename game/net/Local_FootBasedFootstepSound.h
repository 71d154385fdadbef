#pragma once
// Footsteps of an avatar from its own feet: a step sounds each time a foot comes down below
// TRIGGER_OFFSET above the avatar's own height, from the avatar's own sound source, so the
// other player hears where the steps are.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class GameObject;

class Local_FootBasedFootstepSound : public Behaviour {
 public:
  static constexpr float TRIGGER_OFFSET = 0.1f;

  // Editor-set.
  std::vector<AudioClipRef> stepSounds;
  Handle<AudioSource> stepAudioSource;
  Handle<GameObject> leftFoot, rightFoot;

  // Steps the feet took (each one sounds when there is a clip and a source).
  int stepsTaken() const { return _stepsTaken; }

  void Update() override;

 protected:
  virtual bool MayStep() const { return true; }
  virtual void PlayStepAudio();

 private:
  bool _playedThisTimeLeft = false;
  bool _playedThisTimeRight = false;
  int _stepsTaken = 0;
};

}  // namespace lurk
