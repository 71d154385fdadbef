#include "game/net/Local_PlayerCanNotSeeHintTunnels.h"

#include "game/monster/THTunnelsManager.h"
#include "game/net/TunnelsMultiplayerEnemyManager.h"

namespace lurk {

bool Local_PlayerCanNotSeeHintTunnels::SurvivorUnseen(bool tunnelLightsOn, bool lighterLit, bool monsterForm) {
  return !tunnelLightsOn && !lighterLit && monsterForm;
}

bool Local_PlayerCanNotSeeHintTunnels::ShowsHint(bool monsterForm) const {
  const TunnelsMultiplayerEnemyManager* manager = multiplayerEnemyManager.Get();
  if (!manager) return false;
  // The tunnel lights blink on both instances through the manager, so the tension manager's
  // state holds here too; the lighter is the host's fact, replicated.
  const THTunnelsManager* tension = manager->enemyManager.Get();
  return SurvivorUnseen(!tension || tension->IsLightEnabled(), manager->PlayerHasLight.Value(), monsterForm);
}

}  // namespace lurk
