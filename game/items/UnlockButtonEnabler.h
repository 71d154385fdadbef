#pragma once
// The on-screen unlock control of a locked door: placed with a trigger volume in front of the
// door, it shows the control while the player stands there holding the door's key and
// registers itself with the hand, whose use of the door (or the control's press) unlocks it.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Image;
class MovableDoor;
class PlayerHand;

class UnlockButtonEnabler : public Behaviour {
 public:
  // Editor-set.
  Handle<Image> controlButton;
  Handle<MovableDoor> door;

  void Unlock();
  void RemoveUnlockButton();

  void Start() override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  bool Shown() const;
};

}  // namespace lurk
