#pragma once
// Level data for the physics world: gravity and the layer pairs that never collide, written
// as "LayerA/LayerB". Applied when the object is enabled.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace lurk {

class PhysicsSettings : public Behaviour {
 public:
  glm::vec3 gravity{0, -9.81f, 0};
  std::vector<std::string> ignoredLayerPairs;

  void OnEnable() override;
};

}  // namespace lurk
