#include "game/levels/EmissionLight.h"

#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/Shader.h"

namespace lurk {

void EmissionLight::Awake() {
  if (!light) light = gameObject().GetComponent<Light>();
  if (const Light* own = light.Get()) _fullIntensity = own->intensity;
}

void EmissionLight::LateUpdate() {
  Light* own = light.Get();
  if (!own) return;
  const float mult = Shader::GetGlobalFloat(Shader::EMISSION_MULT);
  own->intensity = _fullIntensity * mult;
  // A light at nothing is no light: the renderer's count of lights stays honest.
  own->SetEnabled(mult > 0);
}

}  // namespace lurk
