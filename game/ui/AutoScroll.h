#pragma once
// A text panel that scrolls itself (credits, long texts): from `defaultValue` towards the end
// at `scrollSpeed` per second. Once it has moved the player may drag it; a press on the panel
// stops the automatic scrolling, and so does reaching the end.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class ScrollRect;

class AutoScroll : public Behaviour, public PointerDownHandler {
 public:
  float defaultValue = 1;  // start position, 0..1, 1 = top
  float scrollSpeed = 0.05f;
  Handle<ScrollRect> scrollRect;

  float currentValue() const { return _currentValue; }

  // Starts again from the top (when the panel opens).
  void ResetOperation();

  void Update() override;
  void OnPointerDown(const PointerEventData& event) override;

 private:
  float _currentValue = 1;
};

}  // namespace lurk
