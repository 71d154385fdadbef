/*
 * Decides whether a control accepts input and which tint it shows. Pointer events set _pressed
 * only while the control is interactable, and CurrentTint turns that state into a colour.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace lurk {

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) {
    return false;
  }
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        group != nullptr && group->enabled()) {
      // The nearest enabled group, on this object or above it, gives the answer; disabled groups
      // are passed over.
      return group->EffectiveInteractable();
    }
  }
  return true;
}

void Selectable::Awake() {
  if (!targetGraphic) {
    targetGraphic = GetComponent<Image>();
  }
}

void Selectable::OnPointerDown(const PointerEventData&) { _pressed = IsInteractable(); }

void Selectable::OnPointerUp(const PointerEventData&) { _pressed = false; }

void Selectable::OnDisable() {
  _pressed = false;
  if (Image* image = targetGraphic.Get()) {
    image->tint = Color::White();
  }
}

Color Selectable::CurrentTint(bool groupsAllow) const {
  // The caller supplies the groups' verdict, so no hierarchy walk is needed here.
  if (!groupsAllow || !interactable || !isActiveAndEnabled()) {
    return disabledColor;
  }
  return _pressed ? pressedColor : normalColor;
}

}  // namespace lurk
