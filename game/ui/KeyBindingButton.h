#pragma once
// One action's key (or controller button) in the controls screen: shows it, and a click asks
// the screen to take the next one pressed for the action.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class ControlsMenu;
class Label;

class KeyBindingButton : public Behaviour {
 public:
  std::string action;  // a KeyBindings action by name ("Forward", "Run", ...)
  bool pad = false;    // the controller's button rather than the keyboard's or mouse's key
  Handle<ControlsMenu> menu;
  Handle<Label> keyText;

  void Listen();
  void Update() override;
};

}  // namespace lurk
