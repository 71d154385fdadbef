#pragma once
// The first player's walking body: crouch speed while crouched, and pushing the hinged doors
// it touches (each physics step, a short ray from the head along the walking direction must
// meet the door).
#include <vector>

#include "engine/core/Handle.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

class Crouch;

class PlayerMovement : public SimplePlayerMovement {
 public:
  static constexpr const char* DOOR_TAG = "Door";
  static constexpr float DOOR_REACH = 1;

  Handle<Crouch> crouch;
  float crouchSpeed = 1.2f;

  // `door` is a behaviour implementing PushableDoor; `side` is the door's side of the touch.
  void AddDoor(Behaviour* door, int side);
  void RemoveDoor(Behaviour* door);
  bool TouchesDoor(const Behaviour* door) const;

  void UpdateCurrentUsedSpeed() override;
  void FixedUpdate() override;

 private:
  struct TouchedDoor {
    Handle<Behaviour> door;
    int side = 0;
  };
  std::vector<TouchedDoor> currentCollidingDoorsComponents;
};

}  // namespace lurk
