#include "game/player/SimplePerlinShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtils.h"

namespace lurk {

void SimplePerlinShake::LateUpdate() {
  _mult = Wanted() ? CommonUtils::LinearApproximationUp(_mult, 1, fadeInSpeed)
                   : CommonUtils::LinearApproximationDown(_mult, 0, fadeOutSpeed);
  const float t = _tick;
  _amt = glm::vec3(Mathf::PerlinNoise(t, 0) - 0.5f, Mathf::PerlinNoise(0, t) - 0.5f, Mathf::PerlinNoise(t, t) - 0.5f);
  _tick += roughness * Time::deltaTime();
  if (pivot) pivot->transform().SetLocalEulerAngles(_amt * (magnitude * _mult) * rotationInfluence);
}

void SimplePerlinShake::OnDisable() { _mult = 0; }

}  // namespace lurk
