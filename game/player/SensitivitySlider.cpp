#include "game/player/SensitivitySlider.h"

#include "engine/ui/Slider.h"
#include "game/core/GameSettings.h"

namespace lurk {

float SensitivitySlider::Value() const { return slider ? slider->value() : StoredValue(); }

float SensitivitySlider::ValueOf(const SensitivitySlider* sensitivity) {
  return sensitivity ? sensitivity->Value() : StoredValue();
}

float SensitivitySlider::StoredValue() {
  return static_cast<float>(GameSettings::Instance ? GameSettings::Instance->TouchSensitivity() : DEFAULT_SENSITIVITY);
}

void SensitivitySlider::Start() {
  if (slider && GameSettings::Instance) slider->SetValueWithoutNotify(static_cast<float>(GameSettings::Instance->TouchSensitivity()));
}

void SensitivitySlider::OnPointerUp(const PointerEventData& /*event*/) {
  if (slider && GameSettings::Instance) GameSettings::Instance->SetTouchSensitivity(static_cast<int>(slider->value()));
}

}  // namespace lurk
