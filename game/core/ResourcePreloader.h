#pragma once
// Shows its children for exactly one frame when the scene starts, then hides them: everything
// under it is drawn once (textures uploaded, text laid out) before the player needs it.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace lurk {

class ResourcePreloader : public Behaviour {
 public:
  void Start() override;

 private:
  Routine SelfDisable();
};

}  // namespace lurk
