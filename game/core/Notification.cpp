/*
 * Takes a banner through a wait, a fade in, a hold and a fade out, all in one routine. `_showing`
 * marks a cycle in progress; a Show() during it only sets `_keepUp`, which the hold uses up.
 */
#include "game/core/Notification.h"

#include "engine/ui/CanvasGroup.h"
#include "game/core/CommonUtils.h"

namespace lurk {

void Notification::Show() {
  // A cycle cut short by deactivating the object must not block every later banner.
  if (_showing && !IsRunning(_currentRoutine)) _showing = false;
  if (_showing) {
    _keepUp = true;
    return;
  }
  _currentRoutine = StartRoutine(DisplayNotification());
}

void Notification::FadeOffNow() {
  if (!_showing) return;
  StopRoutine(_currentRoutine);
  _currentRoutine = StartRoutine(FadeOut());
}

void Notification::LateUpdate() {
  if (!_showing) return;
  const CanvasGroup* parent = parentCanvasGroup.Get();
  // A banner that is its own parent must be exempt: its alpha is still 0 during the appear delay,
  // which would cancel the cycle.
  if (!parent || parent == canvasGroup.Get() || parent->alpha > 0) return;
  StopRoutine(_currentRoutine);
  if (CanvasGroup* banner = canvasGroup.Get()) banner->alpha = 0;
  _keepUp = false;
  _showing = false;
}

Routine Notification::DisplayNotification() {
  _showing = true;
  co_await Seconds(APPEAR_DELAY);
  while (CanvasGroup* banner = canvasGroup.Get()) {
    if (banner->alpha >= 1) break;
    banner->alpha = CommonUtils::LinearApproximationUp(banner->alpha, 1, FADE_SPEED);
    co_await NextFrame();
  }
  co_await Seconds(moreTime ? SECONDS_IN_SCREEN_PLUS : SECONDS_IN_SCREEN);
  // Requests are a flag, not a count: several within one 0.25 s wait extend it once.
  while (_keepUp) {
    _keepUp = false;
    co_await Seconds(KEEP_UP_TIME);
  }
  co_await FadeOut();
}

Routine Notification::FadeOut() {
  while (CanvasGroup* banner = canvasGroup.Get()) {
    if (banner->alpha <= 0) break;
    banner->alpha = CommonUtils::LinearApproximationDown(banner->alpha, 0, FADE_SPEED);
    co_await NextFrame();
  }
  // Drops a request that came during the fade, so it cannot lengthen the next cycle.
  _keepUp = false;
  _showing = false;
}

}  // namespace lurk
