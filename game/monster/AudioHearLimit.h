#pragma once
// A sound that fades with the listener's distance, linearly in the squared distance between
// two radii, and fades out after the player's death.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioListener;
class AudioSource;

class AudioHearLimit : public Behaviour {
 public:
  static constexpr float FADE_SPEED = 0.15f;  // per second after death

  // Editor-set.
  Handle<lurk::AudioListener> audioListener;  // the current listener when empty
  Handle<lurk::AudioSource> audioSource;
  float linearReductionStart = 5;
  float linearReductionEnd = 15;

  // The volume factor for a listener `distance` metres away, before the death fade.
  float DistanceFactor(float distance) const;

  void Update() override;

 private:
  float _currentVolumeFadeMult = 1;
};

}  // namespace lurk
