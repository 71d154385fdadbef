/*
 * Pointer clicks and presses from code share one interactable check.
 */
#include "engine/ui/Button.h"

namespace lurk {

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (IsInteractable()) {
    onClick.Invoke();
  }
}

}  // namespace lurk
