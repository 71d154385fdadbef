#pragma once
// One leaf of a two-leaf door. The two leaves share the doorway, so they switch their
// navigation obstacles together, and the monster forces a double door through one leaf.
#include "engine/core/Handle.h"
#include "game/world/MovableDoor.h"

namespace lurk {

class DoubleMovableDoor : public MovableDoor {
 public:
  // Editor-set.
  bool skipUpdateObstacle = false;
  Handle<DoubleMovableDoor> sideDoor;

  DoubleMovableDoor();

  DoubleMovableDoor* SideDoor() const { return sideDoor.Get(); }
  void UpdateObstacle() override;
  void TryOpenForced(bool forceThisDoor) override;

 private:
  void SetObstacle(bool enabled);
};

}  // namespace lurk
