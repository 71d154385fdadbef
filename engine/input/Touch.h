#pragma once
// One finger on the screen as game code sees it for the current frame.
//
// Positions are in pixels of the game's screen space: origin at the BOTTOM-LEFT corner,
// x to the right, y upwards (as screen-space UI lays out), whatever the platform reports.
#include <glm/vec2.hpp>

namespace lurk {

// Began and Ended are each seen for exactly one frame; Moved when the finger moved during
// the frame, Stationary otherwise; Canceled when the system took the touch away.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;  // small and stable while the finger stays down; reused afterwards
  glm::vec2 position{0, 0};
  glm::vec2 deltaPosition{0, 0};  // movement during this frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace lurk
