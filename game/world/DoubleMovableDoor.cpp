/*
 * Decides when the leaves' navigation obstacles are on and when a leaf may be forced. Small leaves
 * act alone; big ones act as a pair, where a forced opening overrides the usual rule.
 */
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
  if (!_isBigDoor) {
    // Each small leaf bars its half of the doorway while it is shut.
    SetObstacle(!IsReasonablyOpen());
    return;
  }
  // The lock does not count for a big double door.
  if (currentState == State::FORCED_OPENING) {
    if (side) side->SetObstacle(true);
    SetObstacle(IsReasonablyOpen());
  } else if (!side || side->currentState != State::FORCED_OPENING) {
    // The reverse of the small leaf: one open leaf switches both obstacles on, and two shut leaves
    // switch both off.
    const bool eitherOpen = IsReasonablyOpen() || (side && side->IsReasonablyOpen());
    SetObstacle(eitherOpen);
    if (side) side->SetObstacle(eitherOpen);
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
  // With networking off and no override, one active obstacle on either leaf is enough to refuse; a
  // missing leaf or obstacle counts as inactive.
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF || forceThisDoor ||
      (!carving(this) && !carving(side)))
    MovableDoor::TryOpenForced(false);
}

}  // namespace lurk
