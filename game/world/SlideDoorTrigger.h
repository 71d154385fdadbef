#pragma once
// The volume in a sliding door's way: while anyone is inside, the door does not close.
#include "engine/core/Handle.h"
#include "game/world/ContactTrigger.h"
#include "game/world/SlideDoor.h"

namespace lurk {

class SlideDoorTrigger : public ContactTrigger {
 public:
  Handle<SlideDoor> slideDoor;

 protected:
  void OccupantEntered(Collider& other, bool first) override;
  void OccupantLeft(const std::string& tag, bool last) override;
};

}  // namespace lurk
