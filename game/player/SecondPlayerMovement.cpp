/*
 * Copies one form's speeds over runSpeed and walkSpeed, which the base speed rule reads.
 */
#include "game/player/SecondPlayerMovement.h"

namespace lurk {

void SecondPlayerMovement::SetSpeedProfile(bool isDuzadArizev) {
  runSpeed = isDuzadArizev ? runBigSpeed : runSmallSpeed;
  walkSpeed = isDuzadArizev ? walkBigSpeed : walkSmallSpeed;
}

}  // namespace lurk
