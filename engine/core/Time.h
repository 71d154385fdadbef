#pragma once
// Frame timing as game code reads it. During FixedUpdate and the physics phase, deltaTime()
// answers the fixed step, so code that steps "per call" works in either place.
#include <cstdint>

namespace lurk {

class Time {
 public:
  static float deltaTime() { return _inFixedStep ? _fixedDeltaTime : _deltaTime; }
  static float unscaledDeltaTime() { return _unscaledDeltaTime; }
  static float fixedDeltaTime() { return _fixedDeltaTime; }
  static float time() { return static_cast<float>(_time); }
  static double timeAsDouble() { return _time; }
  static float unscaledTime() { return static_cast<float>(_unscaledTime); }
  static std::int64_t frameCount() { return _frameCount; }
  static float timeScale() { return _timeScale; }
  static bool inFixedStep() { return _inFixedStep; }

  static void SetFixedDeltaTime(float seconds);
  static void SetTimeScale(float scale) { _timeScale = scale < 0 ? 0 : scale; }

 private:
  friend class Engine;
  static void BeginFrame(float unscaledDelta);
  static void ResetClock();

  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline float _fixedDeltaTime = 0.02f;
  static inline double _time = 0;
  static inline double _unscaledTime = 0;
  static inline std::int64_t _frameCount = 0;
  static inline float _timeScale = 1;
  static inline bool _inFixedStep = false;
};

}  // namespace lurk
