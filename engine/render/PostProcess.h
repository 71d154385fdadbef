#pragma once
// The camera's post-processing, on the camera's object: bloom, vignette and a colour tint
// (the picture moves towards its brightness times colorizeColor by colorizeColor's alpha).
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/render/RenderFrame.h"

namespace lurk {

class PostProcess : public Behaviour {
 public:
  bool bloom = false;
  float bloomThreshold = 0.8f;
  float bloomIntensity = 1.0f;
  bool vignette = false;
  float vignetteIntensity = 0.35f;
  bool colorize = false;
  Color colorizeColor{1.0f, 1.0f, 1.0f, 0.0f};

  PostSettings Settings() const;
};

}  // namespace lurk
