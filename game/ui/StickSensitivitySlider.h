#pragma once
// The right stick's look speed in the controls screen: shows the stored value and stores
// every change.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Slider;

class StickSensitivitySlider : public Behaviour {
 public:
  Handle<Slider> slider;

  void Start() override;
};

}  // namespace lurk
