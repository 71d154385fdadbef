#pragma once
// A hinged door as the walking body sees it: something it pushes open while it walks into it.
// The door's touch triggers register it with PlayerMovement::AddDoor and RemoveDoor.
namespace lurk {

class Collider;

class PushableDoor {
 public:
  virtual ~PushableDoor() = default;
  // force 0: the player stands still against the door.
  virtual void PlayerPushing(float force) = 0;
  // Doors with a low part are tested by a ray that starts lower.
  virtual bool HasDownPart() const = 0;
  // Whether the push ray met this door's own leaf (not another door's).
  virtual bool OwnsCollider(const Collider& collider) const = 0;
};

}  // namespace lurk
