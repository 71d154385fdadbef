#include "game/monster/HospitalEnemyOpenCabinetTrigger.h"

#include "game/items/FlashlightController.h"
#include "game/items/HospitalPlayerHand.h"

namespace lurk {

bool HospitalEnemyOpenCabinetTrigger::MayBurstOpen() const {
  // A cabinet placed from the level plan names no flashlight: it watches the player's own.
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  const FlashlightController* flashlight =
      flashlightController ? flashlightController.Get() : hand ? hand->flashlightController.Get() : nullptr;
  return !flashlight || !flashlight->IsLightOn();
}

}  // namespace lurk
