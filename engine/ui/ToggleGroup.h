#pragma once
// Keeps at most one of its toggles on. Without allowSwitchOff, a click on the toggle that is
// on leaves it on.
#include <vector>

#include "engine/core/Behaviour.h"

namespace lurk {

class Toggle;

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;

  // Every live toggle of the scene that names this group.
  std::vector<Toggle*> Toggles() const;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool notify = true);

  // Called by a toggle that is switching on: the others go off.
  void NotifyToggleOn(Toggle& toggle, bool notify);
};

}  // namespace lurk
