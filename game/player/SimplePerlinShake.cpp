/*
 * Turns the pivot by noise scaled with a strength that fades between 0 and 1. The noise keeps
 * advancing while faded out.
 */
#include "game/player/SimplePerlinShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtils.h"

namespace lurk {

glm::vec3 SimplePerlinShake::Noise(float tick) {
  // Three different paths through the noise keep the axes from moving alike, and subtracting 0.5
  // centres them on zero.
  return {Mathf::PerlinNoise(tick, 0) - 0.5f, Mathf::PerlinNoise(0, tick) - 0.5f, Mathf::PerlinNoise(tick, tick) - 0.5f};
}

void SimplePerlinShake::LateUpdate() {
  _mult = Wanted() ? CommonUtils::LinearApproximationUp(_mult, 1, fadeInSpeed)
                   : CommonUtils::LinearApproximationDown(_mult, 0, fadeOutSpeed);
  _amt = Noise(_tick);
  _tick += roughness * Time::deltaTime();
  if (pivot) pivot->transform().SetLocalEulerAngles(_amt * (magnitude * _mult) * rotationInfluence);
}

// The next enabling fades in from nothing.
void SimplePerlinShake::OnDisable() { _mult = 0; }

}  // namespace lurk
