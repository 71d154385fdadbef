#pragma once
// What the player's hand offers the input components: use whatever lies along a direction
// from the camera. The hand of the rig implements it; the touch look field (on a tap) and the
// keyboard controls (on "Interact") find it among the rig's components.
#include <glm/vec3.hpp>

namespace lurk {

class PlayerInteractor {
 public:
  virtual ~PlayerInteractor() = default;
  virtual void UpdateInteraction(const glm::vec3& direction) = 0;
};

}  // namespace lurk
