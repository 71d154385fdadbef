#pragma once
// Fades and gates a panel: alpha multiplies down nested groups; a group that does not block
// raycasts lets pointer input through to what lies beneath; a non-interactable group keeps
// its controls from reacting.
#include "engine/core/Behaviour.h"

namespace lurk {

class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  bool ignoreParentGroups = false;

  // Alpha multiplied by the enclosing groups' alphas (up to one that ignores its parents).
  float EffectiveAlpha() const;
  // False when this or an enclosing group lets input through.
  bool EffectiveBlocksRaycasts() const;
  bool EffectiveInteractable() const;
};

}  // namespace lurk
