#pragma once
// A value between minValue and maxValue set by pressing or dragging along the control. The
// fill rectangle's anchors and the handle's position follow the value.
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lurk {

class ComponentRegistry;

class Slider : public Selectable, public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  float value() const { return _value; }
  // Clamped to the range (and rounded with wholeNumbers); raises onValueChanged on a change.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Awake() override;
  void OnPointerDown(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;

 private:
  friend void RegisterUiComponents(ComponentRegistry& registry);
  void Set(float value, bool notify);
  void UpdateVisuals();
  void SetFromPointer(const PointerEventData& event);

  float _value = 0;
};

}  // namespace lurk
