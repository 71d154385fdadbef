/*
 * Puts the stored look speed into the slider without notifying, then stores each change with its
 * fraction cut off, so 3.9 is stored as 3.
 */
#include "game/ui/StickSensitivitySlider.h"

#include "engine/ui/Slider.h"
#include "game/core/GameSettings.h"

namespace lurk {

void StickSensitivitySlider::Start() {
  Slider* control = slider.Get();
  if (!control) return;
  if (GameSettings::Instance) control->SetValueWithoutNotify(static_cast<float>(GameSettings::Instance->StickSensitivity()));
  control->onValueChanged.AddListener([](float value) {
    if (GameSettings::Instance) GameSettings::Instance->SetStickSensitivity(static_cast<int>(value));
  });
}

}  // namespace lurk
