/*
 * Shows a hint instead of starting a run while the joystick reports a heavy object; otherwise the
 * base class decides.
 */
#include "game/player/FarmRunLoader.h"

#include "game/core/GenericManager.h"
#include "game/player/PlayerRig.h"
#include "game/player/VirtualJoystick.h"

namespace lurk {

void FarmRunLoader::StartRun() {
  if (joystick && joystick->holdingHeavyObject) {
    if (GenericManager* hub = PlayerRig::Hub()) hub->ShowHint(HEAVY_OBJECT_HINT);
    return;
  }
  RunLoader::StartRun();
}

}  // namespace lurk
