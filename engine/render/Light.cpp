/*
 * Keeps enabled lights in a shared list and turns each into a plain LightItem with its current
 * pose.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/EnabledList.h"

namespace lurk {

std::vector<Light*> Light::enabledLights() { return EnabledList<Light>::Shared().items(); }
void Light::OnEnable() { EnabledList<Light>::Shared().Add(this); }
void Light::OnDisable() { EnabledList<Light>::Shared().Remove(this); }

LightItem Light::Item() const {
  LightItem l;
  l.type = type;
  l.position = transform().position();
  l.direction = transform().forward();
  l.color = color;
  l.intensity = intensity;
  l.range = range;
  l.spotAngle = spotAngle;
  // Flags that do not suit the type are dropped here: only spots cast shadows, and only named
  // point lights count as baked.
  l.shadows = shadows && type == LightType::Spot;
  l.baked = !bakeGroup.empty() && type == LightType::Point;
  return l;
}

}  // namespace lurk
