/*
 * Blocks the drawer when anyone enters the volume and lifts the block when the last occupant
 * leaves.
 */
#include "game/world/DrawerTrigger.h"

namespace lurk {

void DrawerTrigger::OccupantEntered(Collider& /*other*/, bool /*first*/) {
  if (Drawer* d = drawer.Get()) d->SetEntityBlocking();
}

void DrawerTrigger::OccupantLeft(const std::string& /*tag*/, bool last) {
  if (Drawer* d = drawer.Get(); d && last) d->RemoveEntityBlocking();
}

}  // namespace lurk
