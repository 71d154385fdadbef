#pragma once
// A push button: a click on it (down and up over it) while it is interactable raises onClick.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lurk {

class Button : public Selectable, public PointerClickHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(const PointerEventData& event) override;
  // Presses the button from code or a key binding: raises onClick when interactable.
  void Press();
};

}  // namespace lurk
