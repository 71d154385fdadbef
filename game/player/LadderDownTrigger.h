#pragma once
// The trigger volume at a ladder's top: standing in it and walking towards the ladder starts
// the descent onto it.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class LadderClimb;

class LadderDownTrigger : public Behaviour {
 public:
  Handle<LadderClimb> ladder;

  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace lurk
