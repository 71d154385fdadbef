#pragma once
// One of the two volumes a hinged door makes on its faces: it tells the door which face is
// touched, and tells the player's movement which doors the player leans on.
#include "engine/core/Handle.h"
#include "game/world/ContactTrigger.h"
#include "game/world/MovableDoor.h"

namespace lurk {

class DoorTrigger : public ContactTrigger {
 public:
  Handle<MovableDoor> door;
  MovableDoor::Side triggerSide = MovableDoor::Side::FRONT;

 protected:
  void OccupantEntered(Collider& other, bool first) override;
  void OccupantLeft(const std::string& tag, bool last) override;
  // A loose thing on the floor (a prised-off plank, a dropped flashlight) is pushed aside by a
  // swinging leaf; one lying in front of a door kept it shut for good.
  bool Counts(const Collider& other) const override;

 private:
  void ReportContact(bool value);
};

}  // namespace lurk
