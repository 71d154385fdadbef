#pragma once
// A button's way to move between menu screens: Toggle() opens the listed panels that are
// closed and closes the open ones, through the panel controller's fades.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class UiController;

class PanelToggle : public Behaviour {
 public:
  std::vector<Handle<CanvasGroup>> panels;
  Handle<UiController> uiController;

  void Toggle();
};

}  // namespace lurk
