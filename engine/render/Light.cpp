#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/render/EnabledList.h"

namespace lurk {
namespace {

EnabledList<Light>& Enabled() {
  static EnabledList<Light> list;
  return list;
}

}  // namespace

std::vector<Light*> Light::enabledLights() { return Enabled().items(); }
void Light::OnEnable() { Enabled().Add(this); }
void Light::OnDisable() { Enabled().Remove(this); }

LightItem Light::Item() const {
  LightItem l;
  l.type = type;
  l.position = transform().position();
  l.direction = transform().forward();
  l.color = color;
  l.intensity = intensity;
  l.range = range;
  l.spotAngle = spotAngle;
  l.shadows = shadows && type == LightType::Spot;
  return l;
}

}  // namespace lurk
