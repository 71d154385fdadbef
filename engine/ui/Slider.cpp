/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * positions become a fraction of the track, the fraction becomes a value, and Set is the one place
 * in this file that stores it, redraws and notifies. UpdateVisuals and SetFromPointer must agree
 * on what each direction means, or the handle would move away from the pointer.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace lurk {

void Slider::Awake() {
  Selectable::Awake();
  // Passing the stored value through Set brings it into range and draws it without raising the
  // event.
  Set(_value, false);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) {
    return 0;
  }
  // This also works with the limits reversed: from 10 to 0, a value of 7.5 gives -2.5 / -10, or
  // 0.25.
  return std::clamp((_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
  if (!std::isfinite(value)) {
    return;
  }
  // The limits are sorted because std::clamp requires low not to exceed high.
  const float low = std::min(minValue, maxValue);
  const float high = std::max(minValue, maxValue);
  value = std::clamp(value, low, high);
  if (wholeNumbers) {
    value = std::round(value);
  }
  const bool changed = value != _value;
  // The value is stored and drawn before the event, so listeners that read the slider see the new
  // state. The redraw happens even when the value is unchanged, which Awake relies on.
  _value = value;
  UpdateVisuals();
  if (changed && notify) {
    onValueChanged.Invoke(_value);
  }
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  if (RectTransform* fill = fillRect.Get()) {
    // Both axes are reset to full stretch first, so nothing remains from an earlier direction.
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    if (reversed) {
      fill->anchorMin[axis] = 1 - t;
    } else {
      fill->anchorMax[axis] = t;
    }
  }
  if (RectTransform* handle = handleRect.Get()) {
    handle->anchorMin = {0, 0};
    handle->anchorMax = {1, 1};
    // Equal anchors on the sliding axis pin the handle to one point of its parent.
    handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - t : t;
  }
}

void Slider::SetFromPointer(const PointerEventData& event) {
  // The track is the handle's (or else the fill's) parent area, so the value follows the
  // handle's centre, not the slider's outer frame.
  const RectTransform* track = GetComponent<RectTransform>();
  for (const RectTransform* part : {handleRect.Get(), fillRect.Get()}) {
    if (part != nullptr && part->transform().parent() != nullptr) {
      if (const auto* parent = part->transform().parent()->gameObject().GetComponent<RectTransform>()) {
        track = parent;
        break;
      }
    }
  }
  if (track == nullptr) {
    return;
  }
  const UiRect r = track->GetScreenRect();
  float t = 0;
  switch (direction) {
    case Direction::LeftToRight: t = r.width > 0 ? (event.position.x - r.x) / r.width : 0; break;
    case Direction::RightToLeft: t = r.width > 0 ? (r.x + r.width - event.position.x) / r.width : 0; break;
    // Screen y grows downwards, so this direction measures from the lower edge: a track from 100
    // to 300 with the pointer at 250 gives 0.25.
    case Direction::BottomToTop: t = r.height > 0 ? (r.y + r.height - event.position.y) / r.height : 0; break;
    case Direction::TopToBottom: t = r.height > 0 ? (event.position.y - r.y) / r.height : 0; break;
  }
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) {
    SetFromPointer(event);
  }
}

void Slider::OnDrag(const PointerEventData& event) {
  if (IsInteractable()) {
    SetFromPointer(event);
  }
}

}  // namespace lurk
