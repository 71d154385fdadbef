/*
 * Adds up frame time while the overlay's alpha is not zero and writes the total to the label.
 */
#include "game/player/CameraViewAnim.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"

namespace lurk {

// Fractions are cut off and hours do not wrap at 24: 3725.9 seconds gives 01:02:05.
std::string CameraViewAnim::FormatClock(float seconds) {
  const int hours = static_cast<int>(std::floor(seconds / 3600));
  const int rest = static_cast<int>(std::fmod(seconds, 3600.0f));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, rest / 60, rest % 60);
  return text;
}

void CameraViewAnim::Update() {
  if (!canvasGroup || canvasGroup->alpha == 0) return;
  _timer += Time::deltaTime();
  if (counterText) counterText->text = FormatClock(_timer);
}

}  // namespace lurk
