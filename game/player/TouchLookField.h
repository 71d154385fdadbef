#pragma once
// The touch look field on the right of a touch screen: a finger dragged on it turns the look,
// resolution independent (a swipe across the longer side of the screen at sensitivity 1 asks
// for 160 degrees); a touch shorter than 0.2 s is a tap that uses what lies under it.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/Touch.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class SensitivitySlider;

class TouchLookField : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  static constexpr float SENSITIVITY_SCALE = 160;
  static constexpr float INTERACTION_DELTA = 0.2f;

  Handle<SensitivitySlider> sensitivitySlider;

  bool Looking = false;

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void ResetTouchLook();
  // A touch's movement this frame over the screen's longer side.
  static glm::vec2 GetScaledDeltaPos(const Touch& touch);

  void Update() override;
  void OnDisable() override;

 private:
  float _lastTouchTime = 0;
  int _fingerId = 0;
  int _pointerId = 0;
};

}  // namespace lurk
