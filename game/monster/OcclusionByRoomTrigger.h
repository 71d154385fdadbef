#pragma once
// A room behind a door: drawn while the local player is inside the room's volume or the door
// stands open.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class MovableDoor;
class OcclusionAreaView;

class OcclusionByRoomTrigger : public Behaviour {
 public:
  // Editor-set.
  Handle<MovableDoor> movableDoor;
  Handle<OcclusionAreaView> occlusionAreaView;

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  bool _inTrigger = false;
};

}  // namespace lurk
