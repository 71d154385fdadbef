/*
 * Publishes a pulse computed from the summed frame time.
 */
#include "game/items/LitInteractionObjects.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Shader.h"

namespace lurk {

float LitInteractionObjects::PulseAt(float seconds) const {
  if (!(max > 0)) return 1;
  // The factor `max` makes a cycle last 2 / speed seconds at any height: at speed 1 it peaks after
  // one second.
  const float t = seconds * speed * max;
  return 1 + (max - std::fabs(std::fmod(t, 2 * max) - max));
}

void LitInteractionObjects::Update() {
  _elapsed += Time::deltaTime();
  _currentMult = PulseAt(_elapsed);
  Shader::SetGlobalFloat(EMISSION_SUM, _currentMult);
}

}  // namespace lurk
