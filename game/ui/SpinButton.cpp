/*
 * Keeps one held flag from pointer presses and releases, drops it on disabling, and switches the
 * image on and off with the component.
 */
#include "game/ui/SpinButton.h"

#include "engine/ui/Image.h"

namespace lurk {

void SpinButton::OnPointerDown(const PointerEventData& /*event*/) { _rotating = true; }
void SpinButton::OnPointerUp(const PointerEventData& /*event*/) { _rotating = false; }

void SpinButton::OnEnable() {
  if (Image* image = img.Get()) image->SetEnabled(true);
}

void SpinButton::OnDisable() {
  _rotating = false;
  if (Image* image = img.Get()) image->SetEnabled(false);
}

}  // namespace lurk
