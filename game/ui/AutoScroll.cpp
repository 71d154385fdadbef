/*
 * Lowers a normalized position each frame, with the component's own enabled flag as the running
 * state: ResetOperation sets it, a press or reaching 0 clears it.
 */
#include "game/ui/AutoScroll.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/ScrollRect.h"

namespace lurk {

void AutoScroll::Update() {
  ScrollRect* view = scrollRect.Get();
  if (!view) return;
  // At a speed of 0.05 a frame of 0.02 s takes off 0.001; the clamp keeps a long frame from
  // passing 0.
  _currentValue = std::max(0.0f, _currentValue - scrollSpeed * Time::deltaTime());
  view->SetVerticalNormalizedPosition(_currentValue);
  if (_currentValue < 1) {
    view->SetEnabled(true);
    view->movementType = ScrollRect::MovementType::Elastic;
  }
  if (_currentValue <= 0) SetEnabled(false);
}

void AutoScroll::ResetOperation() {
  _currentValue = defaultValue;
  if (ScrollRect* view = scrollRect.Get()) {
    view->SetEnabled(false);
    if (GameObject* bar = view->verticalScrollbar.Get()) bar->SetActive(false);
    view->SetVerticalNormalizedPosition(_currentValue);
  }
  SetEnabled(true);
}

void AutoScroll::OnPointerDown(const PointerEventData& /*event*/) {
  // A press while the view is still disabled does not stop the scrolling.
  if (ScrollRect* view = scrollRect.Get(); view && view->enabled()) SetEnabled(false);
}

}  // namespace lurk
