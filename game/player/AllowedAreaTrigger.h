#pragma once
// A volume outside the walkable circle where the player may still walk (a path out, a porch):
// while the player's collider is inside it, the limit lets the player move freely.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class WalkAreaLimit;

class AllowedAreaTrigger : public Behaviour {
 public:
  Handle<lurk::WalkAreaLimit> walkAreaLimit;  // editor-set

  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace lurk
