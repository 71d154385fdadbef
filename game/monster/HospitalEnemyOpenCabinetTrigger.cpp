#include "game/monster/HospitalEnemyOpenCabinetTrigger.h"

#include "game/items/FlashlightController.h"

namespace lurk {

bool HospitalEnemyOpenCabinetTrigger::MayBurstOpen() const {
  const FlashlightController* flashlight = flashlightController.Get();
  return !flashlight || !flashlight->IsLightOn();
}

}  // namespace lurk
