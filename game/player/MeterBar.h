#pragma once
// The bar both run meters draw: an image whose anchored height shows the meter's level, inside
// the meter's own canvas group, which desktops fade in while the bar is below full so the
// keyboard player sees it only while it matters.
namespace lurk {

class CanvasGroup;
class Image;

class MeterBar {
 public:
  static constexpr float DESKTOP_FADE_SPEED = 10;

  static void SetHeight(Image* bar, float height);
  // One frame of the desktop fade; handheld screens keep the group as it is.
  static void FadeOnDesktop(CanvasGroup* group, bool belowFull);
};

}  // namespace lurk
