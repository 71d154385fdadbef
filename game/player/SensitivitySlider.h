#pragma once
// Stores the look sensitivity when the player lets go of its slider (or moves it with the
// keys, which involves no pointer), and shows the stored value when the level starts.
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
  // The value for a look control: its own slider's, else the level's (the pause panel's),
  // else the stored sensitivity.
  static float ValueOf(const SensitivitySlider* sensitivity);
  static float StoredValue();

  void Start() override;
  void OnPointerUp(const PointerEventData& event) override;

 private:
  void Store();
};

}  // namespace lurk
