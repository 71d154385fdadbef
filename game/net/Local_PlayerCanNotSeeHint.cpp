/*
 * Feeds the building's light level, the replicated flashlight flag and the monster's form into one
 * static rule, whose answer the base class uses to fade the arrow.
 */
#include "game/net/Local_PlayerCanNotSeeHint.h"

#include "game/levels/LightController.h"
#include "game/net/HospitalMultiplayerEnemyManager.h"

namespace lurk {

bool Local_PlayerCanNotSeeHint::SurvivorUnseen(LightLevel buildingLights, bool flashlightOn, bool monsterForm) {
  return buildingLights == LightLevel::LOW && !flashlightOn && monsterForm;
}

bool Local_PlayerCanNotSeeHint::ShowsHint(bool monsterForm) const {
  const LightController* lights = lightController.Get();
  const HospitalMultiplayerEnemyManager* manager = hospitalMultiplayerEnemyManager.Get();
  // A missing light controller counts as HIGH and hides the hint; a missing manager counts as
  // flashlight off.
  return SurvivorUnseen(lights ? lights->LightIntensity() : LightLevel::HIGH, manager && manager->IsLightEnabled.Value(),
                        monsterForm);
}

}  // namespace lurk
