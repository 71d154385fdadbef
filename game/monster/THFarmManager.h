#pragma once
// The farm's tension cycle, driven by the storm: each thunder starts one step when none is
// running. A step waits, brings the monster onto a ring round the player, lets it hunt, and
// removes it once it is not chasing, not seen and not inside the farmhouse. A monster that
// gave up on an unreachable player waits a while longer first, but never for ever: after
// `disappointedTimeToWaitAgain` seconds of disappointment it waits a last random while and goes.
#include "engine/core/Handle.h"
#include "game/monster/THManagerBase.h"

namespace lurk {

class BoxCollider;
class DuzadArizevFarm;

class THFarmManager : public THManagerBase {
 public:
  // Editor-set.
  float disappointedTimeToWaitAgain = 20;
  MinMaxRange waitAgainTimeRange{5, 10};
  Handle<BoxCollider> insideHouseCollider;

  void StartTensionStepIfFinished();
  bool IsEnemyInsideHouse() const;
  bool IsEnemySeemByCamera() const;
  // Seconds the current step has spent waiting on a disappointed, unreachable monster.
  float DisappointedTimer() const { return _disappointedTimer; }

  Routine StartTension(bool useFirstDelay) override;
  void Disappear() override;

 protected:
  bool TryAppear(bool useVerification) override;

 private:
  static DuzadArizevFarm* FarmMonster();
  float _disappointedTimer = 0;
};

}  // namespace lurk
