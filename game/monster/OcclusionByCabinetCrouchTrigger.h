#pragma once
// Inside a cabinet with two doors: a player hiding there crouched with both doors shut sees
// nothing of the room outside, so it is not drawn.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Crouch;
class MovableDoor;
class ObjectOutline;
class OcclusionAreaView;

class OcclusionByCabinetCrouchTrigger : public Behaviour {
 public:
  // Editor-set.
  Handle<lurk::Crouch> crouch;
  Handle<MovableDoor> movableDoorA, movableDoorB;
  Handle<OcclusionAreaView> occlusionAreaView;
  Handle<ObjectOutline> cardOutline;  // an object inside, not outlined while the player hides

  bool InTrigger() const { return _inTrigger; }
  // The hospital's death sequence: the player is no longer inside.
  void NotifyPlayerDead();

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  void SetInside(bool inside);

  bool _inTrigger = false;
};

}  // namespace lurk
