#pragma once
// The volume in front of a drawer: while anyone is inside, the drawer does not open.
#include "engine/core/Handle.h"
#include "game/world/ContactTrigger.h"
#include "game/world/Drawer.h"

namespace lurk {

class DrawerTrigger : public ContactTrigger {
 public:
  Handle<Drawer> drawer;

 protected:
  void OccupantEntered(Collider& other, bool first) override;
  void OccupantLeft(const std::string& tag, bool last) override;
};

}  // namespace lurk
