#pragma once
// One action's key in the controls screen: shows the key, and a click asks the screen to
// take the next key pressed for the action.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class ControlsMenu;
class Label;

class KeyBindingButton : public Behaviour {
 public:
  std::string action;  // a KeyBindings action by name ("Forward", "Run", ...)
  Handle<ControlsMenu> menu;
  Handle<Label> keyText;

  void Listen();
  void Update() override;
};

}  // namespace lurk
