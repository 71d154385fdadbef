/*
 * Links the menu slider to the stored touch sensitivity. Start shows the stored value and then
 * listens for changes, while reads prefer the live slider, so a drag takes effect before it is
 * stored.
 */
#include "game/player/SensitivitySlider.h"

#include "engine/ui/Slider.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"

namespace lurk {

float SensitivitySlider::Value() const { return slider ? slider->value() : StoredValue(); }

float SensitivitySlider::ValueOf(const SensitivitySlider* sensitivity) {
  if (!sensitivity)
    if (const GenericManager* hub = GenericManager::Instance.Get()) sensitivity = hub->sensitivitySlider.Get();
  return sensitivity ? sensitivity->Value() : StoredValue();
}

float SensitivitySlider::StoredValue() {
  return static_cast<float>(GameSettings::Instance ? GameSettings::Instance->TouchSensitivity() : DEFAULT_SENSITIVITY);
}

void SensitivitySlider::Start() {
  Slider* control = slider.Get();
  if (!control) return;
  // Set without notifying, as showing the stored value is not a change to store.
  if (GameSettings::Instance) control->SetValueWithoutNotify(static_cast<float>(GameSettings::Instance->TouchSensitivity()));
  // A drag is stored when the pointer lets go; a key moves the value with no pointer down.
  const Handle<SensitivitySlider> self(this);
  // The listener holds a handle, not a bare pointer, because the slider may outlive this
  // component.
  control->onValueChanged.AddListener([self](float) {
    SensitivitySlider* me = self.Get();
    if (me && me->slider && !me->slider->isPressed()) me->Store();
  });
}

void SensitivitySlider::OnPointerUp(const PointerEventData& /*event*/) { Store(); }

void SensitivitySlider::Store() {
  // The cast drops the fraction: a slider at 4.7 is stored as 4.
  if (slider && GameSettings::Instance) GameSettings::Instance->SetTouchSensitivity(static_cast<int>(slider->value()));
}

}  // namespace lurk
