/*
 * Combines a group's settings with those of its enabled ancestors by recursion: each group asks
 * the nearest one above, which asks in turn. Alphas multiply, while for the flags a single refusal
 * decides.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace lurk {

namespace {
// The nearest enabled group on an ancestor, or null.
const CanvasGroup* ParentGroup(const CanvasGroup& g) {
  for (const Transform* t = g.transform().parent(); t; t = t->parent())
    if (const CanvasGroup* p = t->gameObject().GetComponent<CanvasGroup>(); p && p->enabled()) return p;
  return nullptr;
}
}  // namespace

float CanvasGroup::EffectiveAlpha() const {
  // A disabled group counts as 1 but can still pass on its ancestors' fade. Two nested groups at
  // 0.5 give 0.25.
  float a = enabled() ? alpha : 1.0f;
  if (!ignoreParentGroups)
    if (const CanvasGroup* p = ParentGroup(*this)) a *= p->EffectiveAlpha();
  return a;
}

bool CanvasGroup::EffectiveBlocksRaycasts() const {
  if (enabled() && !blocksRaycasts) return false;
  if (ignoreParentGroups) return true;
  const CanvasGroup* p = ParentGroup(*this);
  return !p || p->EffectiveBlocksRaycasts();
}

bool CanvasGroup::EffectiveInteractable() const {
  if (enabled() && !interactable) return false;
  if (ignoreParentGroups) return true;
  const CanvasGroup* p = ParentGroup(*this);
  return !p || p->EffectiveInteractable();
}

}  // namespace lurk
