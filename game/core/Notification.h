#pragma once
// A self-fading banner: appears after APPEAR_DELAY, stays SECONDS_IN_SCREEN (or
// SECONDS_IN_SCREEN_PLUS with moreTime), stays a little longer for every Show received
// meanwhile, then fades out. Closing the panel it lives in cancels it at once.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class CanvasGroup;

class Notification : public Behaviour {
 public:
  static constexpr float FADE_SPEED = 5;  // alpha per second
  static constexpr float APPEAR_DELAY = 0.5f;
  static constexpr float SECONDS_IN_SCREEN = 2;
  static constexpr float SECONDS_IN_SCREEN_PLUS = 5;
  static constexpr float KEEP_UP_TIME = 0.25f;

  bool moreTime = false;
  Handle<CanvasGroup> canvasGroup;
  Handle<CanvasGroup> parentCanvasGroup;  // may be the banner itself

  bool Showing() const { return _showing; }
  void Show();
  void FadeOffNow();

  // Runs after the frame's routines, so a panel closed this frame cancels the banner this frame.
  void LateUpdate() override;

 private:
  Routine DisplayNotification();
  Routine FadeOut();

  RoutineHandle _currentRoutine;
  bool _keepUp = false;
  bool _showing = false;
};

}  // namespace lurk
