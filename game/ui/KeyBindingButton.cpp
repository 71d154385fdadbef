/*
 * Looks the action up by name on each call and leaves listening and key naming to the controls
 * menu, doing nothing without one.
 */
#include "game/ui/KeyBindingButton.h"

#include "engine/ui/Label.h"
#include "game/core/KeyBindings.h"
#include "game/ui/ControlsMenu.h"

namespace lurk {

void KeyBindingButton::Listen() {
  if (ControlsMenu* m = menu.Get()) m->Listen(KeyBindings::FindAction(action), pad);
}

void KeyBindingButton::Update() {
  Label* label = keyText.Get();
  ControlsMenu* m = menu.Get();
  if (label && m) label->text = m->KeyText(KeyBindings::FindAction(action), pad);
}

}  // namespace lurk
