/*
 * Sets a bar's height and steps a canvas group's opacity, skipping parts that are missing.
 */
#include "game/player/MeterBar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"

namespace lurk {

void MeterBar::SetHeight(Image* bar, float height) {
  if (!bar) return;
  if (auto* rect = bar->gameObject().GetComponent<RectTransform>()) rect->sizeDelta.y = height;
}

// Each call moves alpha one step, towards 1 below full and towards 0 otherwise, so it must be
// called every frame.
void MeterBar::FadeOnDesktop(CanvasGroup* group, bool belowFull) {
  if (GameSettings::IsHandheld() || !group) return;
  group->alpha = belowFull ? CommonUtils::LinearApproximationUp(group->alpha, 1, DESKTOP_FADE_SPEED)
                           : CommonUtils::LinearApproximationDown(group->alpha, 0, DESKTOP_FADE_SPEED);
}

}  // namespace lurk
