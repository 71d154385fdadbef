#pragma once
// Where the player hears from (on the camera). The most recently enabled listener hears;
// with none, sounds are heard from the world origin facing +z.
#include "engine/audio/AudioSpatial.h"
#include "engine/core/Behaviour.h"

namespace lurk {

class AudioListener : public Behaviour {
 public:
  ~AudioListener() override;

  // Master volume of everything heard, 0..1.
  static inline float volume = 1;

  void OnEnable() override;
  void OnDisable() override;

  static AudioListener* current();
  AudioListenerPose pose() const;
};

}  // namespace lurk
