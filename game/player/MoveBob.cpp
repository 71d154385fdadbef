/*
 * Chooses the bob's speed and height, testing crouch before climbing, so crouch values win if both
 * apply; otherwise the base class decides.
 */
#include "game/player/MoveBob.h"

#include "game/player/Crouch.h"
#include "game/player/PlayerRig.h"

namespace lurk {

void MoveBob::Targets(float& speed, float& height) const {
  if (crouch && crouch->ActuallyCrouched()) {
    speed = animationSpeedCrouch;
    height = amountCrouch;
  } else if (PlayerRig::Status() == PlayerStatus::CLIMBING) {
    speed = animationSpeedClimb;
    height = amountClimb;
  } else {
    SimpleMoveBob::Targets(speed, height);
  }
}

}  // namespace lurk
