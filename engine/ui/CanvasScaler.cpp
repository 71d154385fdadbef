/*
 * Picks a canvas scale from a fixed factor or from the ratios of screen to reference size. An
 * unusable reference or screen size falls back to the fixed factor.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace lurk {

namespace {

constexpr float MIN_SCALE = 1e-4f;

}  // namespace

float CanvasScaler::ComputeScale(glm::vec2 screenSize) const {
  float scale = scaleFactor;
  if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
      referenceResolution.y > 0 && screenSize.x > 0 && screenSize.y > 0) {
    const float byWidth = screenSize.x / referenceResolution.x;
    const float byHeight = screenSize.y / referenceResolution.y;
    switch (screenMatchMode) {
      case ScreenMatchMode::MatchWidthOrHeight: {
        const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Ratios of 2 and 0.5 at t = 0.5 give exp2(0.5 - 0.5) = 1, where a plain average would
        // give 1.25.
        scale = std::exp2((1 - t) * std::log2(byWidth) + t * std::log2(byHeight));
        break;
      }
      case ScreenMatchMode::Expand:
        // For ratios 2 and 1, Expand takes 1, so the whole reference area fits; Shrink takes 2.
        scale = std::min(byWidth, byHeight);
        break;
      case ScreenMatchMode::Shrink:
        scale = std::max(byWidth, byHeight);
        break;
    }
  }
  // Infinity and NaN become 1, and zero or negative factors rise to MIN_SCALE, so callers can
  // divide by the result.
  return std::isfinite(scale) ? std::max(scale, MIN_SCALE) : 1.0f;
}

}  // namespace lurk
