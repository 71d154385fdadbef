/*
 * Measures angles as offsets from the start bound, wrapped by Mathf::Repeat, so a window across
 * 180 needs no branch of its own.
 */
#include "game/player/YawWindow.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace lurk {

float YawWindow::Signed(float yaw) {
  const float r = Mathf::Repeat(yaw, 360);
  return r > 180 ? r - 360 : r;
}

// Start 150, end -150 gives Repeat(-300, 360) = 60; bounds a whole turn apart give 0, not 360.
float YawWindow::Span(const MinMaxRange& window) {
  return Mathf::Repeat(window.rangeEnd - window.rangeStart, 360);
}

float YawWindow::Center(const MinMaxRange& window) {
  return Signed(window.rangeStart + Span(window) / 2);
}

bool YawWindow::Contains(const MinMaxRange& window, float yaw) {
  return Mathf::Repeat(yaw - window.rangeStart, 360) <= Span(window);
}

float YawWindow::Clamp(const MinMaxRange& window, float yaw) {
  if (Contains(window, yaw)) return Signed(yaw);
  const float toStart = std::fabs(Mathf::DeltaAngle(yaw, window.rangeStart));
  const float toEnd = std::fabs(Mathf::DeltaAngle(yaw, window.rangeEnd));
  // A tie goes to the start.
  return Signed(toStart <= toEnd ? window.rangeStart : window.rangeEnd);
}

}  // namespace lurk
