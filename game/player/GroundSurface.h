#pragma once
// Marks a floor collider's object with the ground type its footsteps sound like ("tile",
// "wood", "concrete", "dirt", "grass", "metal"). Levels built from floor plans put it on each
// room's floor; an object without it may carry the ground type as its tag instead.
#include <string>

#include "engine/core/Behaviour.h"

namespace lurk {

class GroundSurface : public Behaviour {
 public:
  std::string groundType = "concrete";
};

}  // namespace lurk
