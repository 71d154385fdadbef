#pragma once
// The hospital's cabinets: the monster does not burst them open while the player's
// flashlight is on.
#include "game/monster/EnemyOpenCabinetTrigger.h"

namespace lurk {

class FlashlightController;

class HospitalEnemyOpenCabinetTrigger : public EnemyOpenCabinetTrigger {
 public:
  // Editor-set.
  Handle<lurk::FlashlightController> flashlightController;

 protected:
  bool MayBurstOpen() const override;
};

}  // namespace lurk
