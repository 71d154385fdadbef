#pragma once
// A looping background sound that fades in and out: the hospital's hum, which the building's
// lights switch off while they fail and on again when the power returns.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;

class AmbientSound : public Behaviour {
 public:
  // Editor-set.
  Handle<lurk::AudioSource> audioSource;
  float defaultVolume = 1;
  float fadeSpeed = 0.5f;  // volume per second

  bool On() const { return _on; }
  void TurnOn();
  void TurnOff();
  // While on, the source follows the new volume at once.
  void UpdateDefaultVolume(float volume);
  float GetDefaultVolume() const { return defaultVolume; }

  void Start() override;

 private:
  Routine FadeTo(float target, bool stopAtEnd);

  bool _on = true;
};

}  // namespace lurk
