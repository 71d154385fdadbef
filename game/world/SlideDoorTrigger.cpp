/*
 * Passes occupancy on to the door: each arrival blocks it, but only the last one out unblocks it.
 */
#include "game/world/SlideDoorTrigger.h"

namespace lurk {

void SlideDoorTrigger::OccupantEntered(Collider& /*other*/, bool /*first*/) {
  if (SlideDoor* door = slideDoor.Get()) door->SetEntityBlocking();
}

void SlideDoorTrigger::OccupantLeft(const std::string& /*tag*/, bool last) {
  if (SlideDoor* door = slideDoor.Get(); door && last) door->RemoveEntityBlocking();
}

}  // namespace lurk
