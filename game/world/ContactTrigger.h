#pragma once
// A trigger volume that keeps track of every collider inside it. A collider counts as gone
// when a physics step passes without a stay report for it, which also covers colliders that
// are switched off or destroyed inside the volume. Each one that enters and each one that
// leaves is reported on its own, so two bodies in the volume are released one by one.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Collider;

class ContactTrigger : public Behaviour {
 public:
  int OccupantCount() const { return static_cast<int>(_occupants.size()); }

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  void OnDisable() override;

 protected:
  // `first`: nothing else was inside; `last`: nobody is left. A collider is named on leaving by
  // the tag it had when it entered, since it may have been destroyed inside.
  virtual void OccupantEntered(Collider& other, bool first) = 0;
  virtual void OccupantLeft(const std::string& tag, bool last) = 0;
  // Whether a collider counts at all: one that does not is never an occupant.
  virtual bool Counts(const Collider&) const { return true; }

 private:
  struct Occupant {
    Handle<Collider> collider;
    Collider* raw = nullptr;  // identifies it after the handle empties
    std::string tag;
    bool seen = false;
  };
  Routine ExitWatch();
  std::vector<Occupant> _occupants;
  RoutineHandle _exitWatch;
  bool _exitDetectionRunning = false;
};

}  // namespace lurk
