#pragma once
// A gentle Perlin-noise sway of a pivot (breathing while standing still, the stagger after a
// death fall); it fades in and out at a rate per second.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class GameObject;

class SimplePerlinShake : public Behaviour {
 public:
  bool Active = true;
  float fadeInSpeed = 0.2f;
  float fadeOutSpeed = 0.2f;
  // Editor-set.
  float magnitude = 1;
  float roughness = 0.5f;
  Handle<GameObject> pivot;
  glm::vec3 rotationInfluence{1, 1, 1};

  float strength() const { return _mult; }
  // The sway's direction at a point of its noise: each axis in [-0.5, 0.5]. The ladder's
  // descent sways its own pivot with it.
  static glm::vec3 Noise(float tick);

  void LateUpdate() override;
  void OnDisable() override;

 protected:
  virtual bool Wanted() const { return Active; }

 private:
  glm::vec3 _amt{0};
  float _mult = 0;
  float _tick = 0;
};

}  // namespace lurk
