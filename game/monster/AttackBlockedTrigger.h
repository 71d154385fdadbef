#pragma once
// On the monster: while anything stands in the volume in front of it, its animator knows the
// attack is blocked ("Attack Blocked").
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animator;

class AttackBlockedTrigger : public Behaviour {
 public:
  // Editor-set.
  Handle<lurk::Animator> animator;

  int Triggered() const { return _triggered; }

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  int _triggered = 0;
};

}  // namespace lurk
