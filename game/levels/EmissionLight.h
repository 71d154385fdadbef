#pragma once
// A light of the building's electric supply: its intensity follows the global emission value
// that the hospital's light controller animates, so rooms darken with the power.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Light;

class EmissionLight : public Behaviour {
 public:
  // Editor-set: the light on this object when empty.
  Handle<lurk::Light> light;

  void Awake() override;
  void LateUpdate() override;

 private:
  float _fullIntensity = 1;
};

}  // namespace lurk
