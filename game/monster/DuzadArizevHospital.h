#pragma once
// The hospital's monster: it hunts harder in the dark. Without a light the player is prowled
// on a closer ring, any point the monster can reach will do and it stops right at its target;
// once the fuse box is broken for good it always runs.
#include "game/monster/DuzadArizevBase.h"

namespace lurk {

class FuseBox;

class DuzadArizevHospital : public DuzadArizevBase {
 public:
  // Editor-set.
  MinMaxRange withoutFlashlightRange{4, 8};
  Handle<lurk::FuseBox> fuseBox;

 protected:
  void UpdateAgentSpeed(float speed) override;
  void UpdateStoppingDistance() override;
  glm::vec3 GetWanderTarget() override;
  bool IsWanderPositionValid(const NavigationHit& hit) override;

 private:
  bool PlayerHasLight() const;
};

}  // namespace lurk
