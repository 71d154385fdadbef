/*
 * Start shows the stored value and then hooks up DropdownValueChanged, which carries later choices
 * back to GameSettings. Without a list or settings nothing is hooked up.
 */
#include "game/ui/DropdownFrameRate.h"

#include "engine/ui/Dropdown.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"

namespace lurk {

void DropdownFrameRate::Start() {
  Dropdown* list = dropdown.Get();
  GameSettings* settings = GameSettings::Instance.Get();
  if (!list || !settings) return;
  if (settings->CurrentDeviceTier() == DeviceTier::LOW_END && !list->options.empty())
    list->options.erase(list->options.begin());
  // Set silently and before the listener is added, so that showing the stored value does not count
  // as a choice.
  list->SetValueWithoutNotify(settings->FrameRate());
  list->RefreshShownValue();
  list->onValueChanged.AddListener([this](int) {
    if (Dropdown* d = dropdown.Get()) DropdownValueChanged(*d);
  });
}

void DropdownFrameRate::DropdownValueChanged(Dropdown& changed) {
  GameSettings* settings = GameSettings::Instance.Get();
  if (!settings) return;
  // The notice does not hold the choice back: it is stored all the same.
  if (changed.value() == 0 && settings->CurrentDeviceTier() == DeviceTier::HIGH_END)
    if (Notification* n = notification.Get()) n->Show();
  settings->SetLimitFps(changed.value());
}

}  // namespace lurk
