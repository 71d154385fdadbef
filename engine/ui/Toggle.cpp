#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace lurk {

void Toggle::Awake() {
  Selectable::Awake();
  ShowState();
}

// Keeps the check mark in step when the graphic is assigned after the toggle woke up.
void Toggle::LateUpdate() { ShowState(); }

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == _isOn) {
    return;
  }
  ToggleGroup* owner = group.Get();
  if (!on && owner != nullptr && !owner->allowSwitchOff) {
    bool anotherOn = false;
    for (const Toggle* toggle : owner->Toggles()) {
      anotherOn = anotherOn || (toggle != this && toggle->isOn());
    }
    if (!anotherOn) {
      return;  // an exclusive group keeps one toggle on
    }
  }
  _isOn = on;
  ShowState();
  if (on && owner != nullptr) {
    owner->NotifyToggleOn(*this, notify);
  }
  if (notify) {
    onValueChanged.Invoke(_isOn);
  }
}

void Toggle::ShowState() {
  if (Image* mark = graphic.Get()) {
    mark->SetEnabled(_isOn);
  }
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) {
    SetIsOn(!_isOn);
  }
}

}  // namespace lurk
