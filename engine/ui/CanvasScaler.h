#pragma once
// How a canvas maps its reference pixels to screen pixels. With ScaleWithScreenSize the scale
// follows the screen: matchWidthOrHeight 0 matches the width, 1 the height, values between
// blend the two in log space (so halving one side and doubling the other cancels out).
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace lurk {

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // ConstantPixelSize
  glm::vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  // Screen pixels per reference pixel on a screen of this size (always > 0).
  float ComputeScale(glm::vec2 screenSize) const;
};

}  // namespace lurk
