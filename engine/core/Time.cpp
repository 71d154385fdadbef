/*
 * Advances the scaled and unscaled clocks once per frame: at time scale 0.5, a 0.02 s frame adds
 * 0.01 to _time.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace lurk {

void Time::SetFixedDeltaTime(float seconds) {
  if (std::isfinite(seconds) && seconds > 0) _fixedDeltaTime = seconds;
}

void Time::BeginFrame(float unscaledDelta) {
  // A negative or non-finite delta counts as 0, so time never runs backwards.
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
  _unscaledDeltaTime = unscaledDelta;
  _deltaTime = unscaledDelta * _timeScale;
  _unscaledTime += unscaledDelta;
  _time += _deltaTime;
  ++_frameCount;
}

void Time::ResetClock() {
  _deltaTime = _unscaledDeltaTime = 0;
  _time = _unscaledTime = 0;
  _frameCount = 0;
  _timeScale = 1;
  _fixedDeltaTime = 0.02f;
  _inFixedStep = false;
}

}  // namespace lurk
