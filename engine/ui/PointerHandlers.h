#pragma once
// Interfaces a Behaviour implements to receive pointer input from the UI. The UI sends each
// event to the nearest object, from the one under the pointer up through its parents, that
// has a live handler of that kind.
//   down  - the pointer went down on this element
//   up    - the pointer that went down here was released (anywhere)
//   click - released over the same element it went down on
//   initialize potential drag - a press landed on this drag handler (it may turn off the drag
//                                threshold)
//   begin drag / drag / end drag - the pointer moved while down
//   scroll - a wheel or two-finger scroll over this element
#include "engine/ui/PointerEventData.h"

namespace lurk {

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& event) = 0;
};

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& event) = 0;
};

class InitializePotentialDragHandler {
 public:
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnDrag(const PointerEventData& event) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& event) = 0;
};

class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& event) = 0;  // event.delta: the scroll amount
};

}  // namespace lurk
