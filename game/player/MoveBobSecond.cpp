/*
 * Copies the big or the small set over the base bob's five working values, so whatever those
 * fields held before is lost.
 */
#include "game/player/MoveBobSecond.h"

namespace lurk {

void MoveBobSecond::SetSpeedProfile(bool isDuzadArizev) {
  amount = isDuzadArizev ? amountBig : amountSmall;
  amountRunning = isDuzadArizev ? amountRunningBig : amountRunningSmall;
  angleCameraMult = isDuzadArizev ? angleCameraMultBig : angleCameraMultSmall;
  animationSpeed = isDuzadArizev ? animationSpeedBig : animationSpeedSmall;
  animationSpeedRunning = isDuzadArizev ? animationSpeedRunningBig : animationSpeedRunningSmall;
}

}  // namespace lurk
