#pragma once
// Around a cabinet: the monster brushing past bursts its doors open (one-player games only;
// on the monster player's side the trigger is switched off).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class MovableDoor;

class EnemyOpenCabinetTrigger : public Behaviour {
 public:
  // Editor-set.
  std::vector<Handle<MovableDoor>> doors;

  void Start() override;
  void OnTriggerEnter(Collider* other) override;

 protected:
  virtual bool MayBurstOpen() const { return true; }
};

}  // namespace lurk
