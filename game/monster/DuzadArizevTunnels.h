#pragma once
// The tunnels' monster: while the lighter is out it prowls a closer ring and takes any point
// it can reach; on the upper floor, or in the dark without the lighter, its ring widens; once
// the train is called it always runs and stops right at its target. It gives up on a target
// it cannot reach (and is disappointed if it had seen the player).
#include "game/monster/DuzadArizevBase.h"

namespace lurk {

class Lighter;
class THTunnelsManager;

class DuzadArizevTunnels : public DuzadArizevBase {
 public:
  // Editor-set.
  MinMaxRange withoutFlashlightRange{4, 8};
  Handle<Lighter> lighterObj;
  float upWanderRadiusMultiply = 1.5f;
  float checkPathValidTime = 1;

  bool IsDisappointed() const { return _isDisappointed; }

 protected:
  void ResetVars() override;
  void UpdateMonsterBehaviour() override;
  void UpdateAgentSpeed(float speed) override;
  void UpdateStoppingDistance() override;
  glm::vec3 GetWanderTarget() override;
  bool IsWanderPositionValid(const NavigationHit& hit) override;
  MinMaxRange GetWanderWadiusWithDecrement() override;

 private:
  bool LighterLit() const;
  const THTunnelsManager* Tension() const;

  float _validPathTimer = 0;
  bool _isDisappointed = false;
};

}  // namespace lurk
