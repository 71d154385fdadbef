/*
 * Works out a group's members by scanning the scene for toggles that point at it, so no member
 * list has to be kept up to date.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Toggle.h"

namespace lurk {

std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> members;
  for (Toggle* toggle : gameObject().scene().FindObjectsOfType<Toggle>(true)) {
    if (toggle->group.Get() == this) {
      members.push_back(toggle);
    }
  }
  return members;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* toggle : Toggles()) {
    if (toggle->isOn()) {
      return true;
    }
  }
  return false;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool keep = allowSwitchOff;
  // Switching off is allowed only for the length of the loop; the previous setting comes back
  // afterwards.
  allowSwitchOff = true;
  for (Toggle* toggle : Toggles()) {
    toggle->Set(false, notify);
  }
  allowSwitchOff = keep;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
  for (Toggle* toggle : Toggles()) {
    if (toggle != &on && toggle->isOn()) {
      // The field is written directly, so the display and the event are handled here.
      toggle->_isOn = false;
      toggle->ShowState();
      if (notify) {
        toggle->onValueChanged.Invoke(false);
      }
    }
  }
}

}  // namespace lurk
