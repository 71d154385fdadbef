#include "game/world/DoubleMovableDoor.h"

#include <cmath>

#include "engine/nav/NavMeshObstacle.h"
#include "game/net/GameNetworking.h"

namespace lurk {

DoubleMovableDoor::DoubleMovableDoor() : MovableDoor("DoubleMovableDoor") {}

void DoubleMovableDoor::SetObstacle(bool enabled) {
  if (NavMeshObstacle* o = obstacle.Get()) o->SetEnabled(enabled);
}

void DoubleMovableDoor::UpdateObstacle() {
  if (skipUpdateObstacle) return;
  DoubleMovableDoor* side = sideDoor.Get();
  // The lock does not count here: a locked double door holds both leaves shut, which the
  // small-door rule already covers.
  const auto wanted = [](const DoubleMovableDoor& leaf, bool reasonablyOpen) {
    return !leaf._isBigDoor || reasonablyOpen;
  };
  if (currentState == State::FORCED_OPENING) {
    if (side) side->SetObstacle(true);
    SetObstacle(wanted(*this, IsReasonablyOpen()));
  } else if (!side || side->currentState != State::FORCED_OPENING) {
    const bool eitherOpen = IsReasonablyOpen() || (side && side->IsReasonablyOpen());
    SetObstacle(wanted(*this, eitherOpen));
    if (side) side->SetObstacle(wanted(*side, eitherOpen));
  } else {
    SetObstacle(true);
  }
}

void DoubleMovableDoor::TryOpenForced(bool forceThisDoor) {
  const DoubleMovableDoor* side = sideDoor.Get();
  const auto carving = [](const DoubleMovableDoor* leaf) {
    const NavMeshObstacle* o = leaf ? leaf->obstacle.Get() : nullptr;
    return o && o->enabled();
  };
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF || forceThisDoor ||
      (!carving(this) && !carving(side)))
    MovableDoor::TryOpenForced(false);
}

}  // namespace lurk
