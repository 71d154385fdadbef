#pragma once
// Stores the look sensitivity when the player lets go of its slider, and shows the stored
// value when the level starts.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class Slider;

class SensitivitySlider : public Behaviour, public PointerUpHandler {
 public:
  static constexpr int DEFAULT_SENSITIVITY = 4;

  Handle<Slider> slider;

  // The slider's value, or the default without a slider.
  float Value() const;
  // The same for controls that may have no sensitivity component at all.
  static float ValueOf(const SensitivitySlider* sensitivity);

  void Start() override;
  void OnPointerUp(const PointerEventData& event) override;
};

}  // namespace lurk
