#pragma once
// Base of the controls a player operates (buttons, sliders, toggles, drop-downs, input
// fields): the interactable switch, the pressed state and the colour tint of the control's
// target image (applied by the UI as it draws). A control is interactable only when it is
// enabled, its own flag is set and no enclosing canvas group forbids interaction.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"

namespace lurk {

class Selectable : public Behaviour, public PointerDownHandler, public PointerUpHandler {
 public:
  bool interactable = true;
  Handle<Image> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const;
  bool isPressed() const { return _pressed; }
  // The tint for the target image, given whether the enclosing groups allow interaction.
  Color CurrentTint(bool groupsAllow) const;

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  // Without a target image set, the image on the control's own object is tinted.
  void Awake() override;
  void OnDisable() override;

 private:
  bool _pressed = false;
};

}  // namespace lurk
