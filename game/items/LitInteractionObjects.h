#pragma once
// The level's glow pulse: a triangle wave between 1 and 1 + `max` that every glowing object
// follows through the global "_EmissionSum". A `max` of 0 (or below) means no pulse.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class LitInteractionObjects : public Behaviour {
 public:
  static constexpr const char* EMISSION_SUM = "_EmissionSum";

  // Editor-set.
  float max = 0.6f;
  float speed = 1;

  float CurrentMult() const { return _currentMult; }
  // The pulse `seconds` after the start.
  float PulseAt(float seconds) const;

  void Update() override;

 private:
  float _elapsed = 0;
  float _currentMult = 1;
};

}  // namespace lurk
