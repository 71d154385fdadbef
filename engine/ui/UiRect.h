#pragma once
// A rectangle in screen pixels: origin at the top-left corner of the screen, y down (the
// draw list's space).

namespace lurk {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace lurk
