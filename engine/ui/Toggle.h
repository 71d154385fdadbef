#pragma once
// An on/off switch. A click flips it; its check-mark image is shown while on. Toggles that
// share a ToggleGroup are exclusive: switching one on switches the others off.
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lurk {

class ComponentRegistry;
class ToggleGroup;

class Toggle : public Selectable, public PointerClickHandler {
 public:
  Handle<Image> graphic;  // enabled exactly while on
  Handle<ToggleGroup> group;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return _isOn; }
  // Raises onValueChanged when the state changes.
  void SetIsOn(bool on);
  // Changes the state and its look without raising onValueChanged (the group still keeps only
  // one toggle on, silently).
  void SetIsOnWithoutNotify(bool on);

  void Awake() override;
  void LateUpdate() override;
  void OnPointerClick(const PointerEventData& event) override;

 private:
  friend void RegisterUiComponents(ComponentRegistry& registry);
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowState();

  bool _isOn = false;
};

}  // namespace lurk
