#pragma once
// The direction hint in the tunnels: the survivor is in the dark while the tunnel lights are out
// and the lighter is not lit.
#include "engine/core/Handle.h"
#include "game/net/Local_PlayerCanNotSeeHintBase.h"

namespace lurk {

class TunnelsMultiplayerEnemyManager;

class Local_PlayerCanNotSeeHintTunnels : public Local_PlayerCanNotSeeHintBase {
 public:
  // Editor-set.
  Handle<TunnelsMultiplayerEnemyManager> multiplayerEnemyManager;

  // Whether the hint shows.
  static bool SurvivorUnseen(bool tunnelLightsOn, bool lighterLit, bool monsterForm);

 protected:
  bool ShowsHint(bool monsterForm) const override;
};

}  // namespace lurk
