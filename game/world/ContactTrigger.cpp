#include "game/world/ContactTrigger.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace lurk {

void ContactTrigger::OnTriggerEnter(Collider* other) {
  if (!other || !Counts(*other)) return;
  for (const Occupant& o : _occupants)
    if (o.raw == other && o.collider) return;
  const bool first = _occupants.empty();
  _occupants.push_back({Handle<Collider>(other), other, other->gameObject().tag, true});
  OccupantEntered(*other, first);
  if (!_exitDetectionRunning && isActiveAndEnabled()) _exitWatch = StartRoutine(ExitWatch());
}

void ContactTrigger::OnTriggerStay(Collider* other) {
  for (Occupant& o : _occupants)
    if (o.raw == other) o.seen = true;
}

void ContactTrigger::OnDisable() {
  // Nothing reports from a switched-off volume: whoever was inside is let go, and the watch
  // (which deactivating the object would stop half-way) ends.
  StopRoutine(_exitWatch);
  _exitDetectionRunning = false;
  std::vector<Occupant> leaving;
  leaving.swap(_occupants);
  for (size_t i = 0; i < leaving.size(); ++i) OccupantLeft(leaving[i].tag, i + 1 == leaving.size());
}

Routine ContactTrigger::ExitWatch() {
  _exitDetectionRunning = true;
  while (!_occupants.empty()) {
    co_await NextFixedStep();
    // A stay report since the previous step keeps a collider inside; the rest have left.
    std::vector<Occupant> leaving;
    for (auto it = _occupants.begin(); it != _occupants.end();) {
      if (it->seen && it->collider) {
        it->seen = false;
        ++it;
      } else {
        leaving.push_back(*it);
        it = _occupants.erase(it);
      }
    }
    for (const Occupant& o : leaving) OccupantLeft(o.tag, _occupants.empty() && &o == &leaving.back());
  }
  _exitDetectionRunning = false;
}

}  // namespace lurk
