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

  // The slider's value; without a slider (a level whose menu has none) the stored
  // sensitivity, or the default before any settings exist.
  float Value() const;
  // The same for controls that may have no sensitivity component at all.
  static float ValueOf(const SensitivitySlider* sensitivity);
  static float StoredValue();

  void Start() override;
  void OnPointerUp(const PointerEventData& event) override;
};

}  // namespace lurk
