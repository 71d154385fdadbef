#pragma once
// A ticking wall clock that counts the time since the level started: the hour and minute
// hands turn with it, the second hand eases to each whole second with a tick.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class AudioSource;
class GameObject;

class Clock : public Behaviour {
 public:
  static constexpr float HOURS_TO_DEGREES = 30;
  static constexpr float MIN_OR_SEC_TO_DEGREES = 6;

  // Editor-set.
  Handle<lurk::AudioSource> audioSource;  // the tick
  float secondsMoveSpeed = 0.3f;          // fraction of the way the second hand goes each frame
  Handle<GameObject> hoursPointer, minutesPointer, secondsPointer;

  int Seconds() const { return _seconds; }
  int Ticks() const { return _ticks; }

  void Update() override;

 private:
  float _timer = 0;
  float _hours = 0;
  float _minutes = 0;
  int _seconds = 0;
  int _ticks = 0;
};

}  // namespace lurk
