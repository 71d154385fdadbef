/*
 * Copies the component's fields into a plain PostSettings value, marked enabled only while the
 * component is active and enabled.
 */
#include "engine/render/PostProcess.h"

namespace lurk {

PostSettings PostProcess::Settings() const {
  PostSettings s;
  s.enabled = isActiveAndEnabled();
  s.bloom = bloom;
  s.bloomThreshold = bloomThreshold;
  s.bloomIntensity = bloomIntensity;
  s.vignette = vignette;
  s.vignetteIntensity = vignetteIntensity;
  s.colorize = colorize;
  s.colorizeColor = colorizeColor;
  return s;
}

}  // namespace lurk
