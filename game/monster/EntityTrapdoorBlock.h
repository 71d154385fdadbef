#pragma once
// Over a trapdoor: something stands on it (the monster, or a jerrycan put down there), so the
// trapdoor stays shut.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class BoxCollider;
class GameObject;

class EntityTrapdoorBlock : public Behaviour {
 public:
  // Editor-set.
  Handle<BoxCollider> trigger;
  std::vector<Handle<GameObject>> jerrycans;

  bool IsSomethingAboveTrigger() const;
};

}  // namespace lurk
