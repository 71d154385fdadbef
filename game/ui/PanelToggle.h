#pragma once
// A button's way to move between menu screens: Toggle() opens the listed panels that are
// closed and closes the open ones, through the panel controller's fades. Objects that belong
// to the first panel but draw outside the canvas (immediate labels) are switched on and off
// with it.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class GameObject;
class UiController;

class PanelToggle : public Behaviour {
 public:
  std::vector<Handle<CanvasGroup>> panels;
  Handle<UiController> uiController;
  std::vector<Handle<GameObject>> showWhileOpen;

  void Toggle();
};

}  // namespace lurk
