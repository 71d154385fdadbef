#pragma once
// The direction hint in the hospital: the survivor is in the dark while the building lights are
// low and the flashlight is off.
#include "engine/core/Handle.h"
#include "game/core/GameEnums.h"
#include "game/net/Local_PlayerCanNotSeeHintBase.h"

namespace lurk {

class HospitalMultiplayerEnemyManager;
class LightController;

class Local_PlayerCanNotSeeHint : public Local_PlayerCanNotSeeHintBase {
 public:
  // Editor-set.
  Handle<HospitalMultiplayerEnemyManager> hospitalMultiplayerEnemyManager;
  Handle<LightController> lightController;

  // Whether the hint shows.
  static bool SurvivorUnseen(LightLevel buildingLights, bool flashlightOn, bool monsterForm);

 protected:
  bool ShowsHint(bool monsterForm) const override;
};

}  // namespace lurk
