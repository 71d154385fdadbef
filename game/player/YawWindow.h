#pragma once
// A window of yaws given as signed bounds (start, end), read from start turning right to
// end. Bounds around the back of the circle (start 150, end -150) wrap through 180 instead of
// leaving an empty window, so a ladder or a view facing any way gets the same width.
#include "game/core/MinMaxRange.h"

namespace lurk {

class YawWindow {
 public:
  // Degrees from start to end, turning right, in [0, 360).
  static float Span(const MinMaxRange& window);
  // The middle of the window as a signed yaw in (-180, 180].
  static float Center(const MinMaxRange& window);
  static bool Contains(const MinMaxRange& window, float yaw);
  // The yaw itself inside the window, else the nearer bound; signed, in (-180, 180].
  static float Clamp(const MinMaxRange& window, float yaw);
  // Any angle as a signed yaw in (-180, 180].
  static float Signed(float yaw);
};

}  // namespace lurk
