#pragma once
// On the monster: while a wall, a door leaf or a piece of furniture stands in the volume in front
// of it, its animator knows the attack is blocked ("Attack Blocked"). Only solid colliders of the
// level's own layers count: the player, the monster's own volumes and the doors' touch volumes
// never block it.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animator;

class AttackBlockedTrigger : public Behaviour {
 public:
  // Editor-set.
  Handle<lurk::Animator> animator;

  int Triggered() const { return _triggered; }
  // Whether a collider blocks the monster's reach: solid, on the level's own layers.
  static bool Blocks(const Collider& other);

  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;

 private:
  int _triggered = 0;
};

}  // namespace lurk
