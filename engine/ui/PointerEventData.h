#pragma once
// One pointer's event as UI handlers see it. Positions are screen pixels, origin top-left,
// y down. The mouse is pointer MOUSE_POINTER; touches use their finger ids (0 and up).
#include <glm/vec2.hpp>

namespace lurk {

class GameObject;

struct PointerEventData {
  static constexpr int MOUSE_POINTER = -1;

  int pointerId = MOUSE_POINTER;
  glm::vec2 position{0, 0};
  glm::vec2 delta{0, 0};          // since the previous event of this pointer
  glm::vec2 pressPosition{0, 0};  // where the pointer went down
  float pressTime = 0;            // unscaled seconds when it went down
  bool dragging = false;
  // A drag starts once the pointer has moved UiSystem::DRAG_THRESHOLD pixels; a handler of
  // OnInitializePotentialDrag may clear this to get every movement (a joystick).
  bool useDragThreshold = true;
  GameObject* pointerEnter = nullptr;  // the element under the pointer, if any
};

}  // namespace lurk
