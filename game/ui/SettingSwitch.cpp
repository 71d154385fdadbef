/*
 * Draws a switch from _travel, a position between 0 and 1. AnimateSwitch flips and stores the
 * setting at once, and the Slide routine then brings _travel to the new end over several frames.
 */
#include "game/ui/SettingSwitch.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace lurk {

void SettingSwitch::Start() {
  _on = Setting();
  _travel = _on ? 1.0f : 0.0f;
  JumpToEnd();
}

// Draws _travel as it stands, midway values included: with the default ends, 0.5 puts the knob at
// x = 0, where the track changes colour.
void SettingSwitch::JumpToEnd() {
  if (RectTransform* k = knob.Get()) k->anchoredPosition.x = knobOffX + (knobOnX - knobOffX) * _travel;
  if (Image* t = track.Get()) t->color = _travel >= 0.5f ? onColor : offColor;
}

void SettingSwitch::AnimateSwitch() {
  // Flips the stored value rather than _on, so a change made elsewhere is respected.
  _on = !Setting();
  StoreSetting(_on);
  // Two slides at once would pull _travel opposite ways. The new one starts from wherever the knob
  // stands.
  StopRoutine(_slide);
  _slide = StartRoutine(Slide());
}

Routine SettingSwitch::Slide() {
  const float target = _on ? 1.0f : 0.0f;
  // The exact comparison ends because min and max land on the target itself: with steps of 0.4,
  // _travel goes 0, 0.4, 0.8, 1.
  while (_travel != target) {
    const float step = SLIDE_SPEED * Time::deltaTime();
    _travel = target > _travel ? std::min(target, _travel + step) : std::max(target, _travel - step);
    JumpToEnd();
    co_await NextFrame();
  }
}

}  // namespace lurk
