#pragma once
// The keys of a panel's controls, as players expect them on a desktop. While the panel is
// open and fully shown: Up and Down move the focus among its controls (in the order the
// panel lists them), so do Left and Right except on a slider, which they move by a step, and
// Tab and Shift+Tab where the panel allows it (the menus; in a level Tab is the inventory);
// "Submit" (Enter or Space) presses the focused button, switches a toggle on (a lone one
// flips), steps a drop-down to its next option, and "Cancel" (Esc) presses the
// panel's cancel button when it has one (panels that Esc already closes, such as the pause
// panel, have none). The focus starts on the first control each time the panel opens and is
// marked by the control's Outline, when it has one. Mouse and touch keep working beside the
// keys.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Button;
class CanvasGroup;
class Selectable;

class PanelKeys : public Behaviour {
 public:
  // A slider without whole numbers moves this share of its range per key press.
  static constexpr float SLIDER_STEP_SHARE = 0.1f;

  Handle<CanvasGroup> panel;  // the panel whose controls these keys drive; empty: this object's
  Handle<Button> cancelButton;
  bool tabMovesFocus = false;

  Selectable* Focused() const { return _focus.Get(); }

  void Awake() override;
  void Update() override;

 private:
  bool IsOpen() const;
  // The controls that can take the focus now, in hierarchy order.
  std::vector<Selectable*> Controls() const;
  void Focus(Selectable* control, const std::vector<Selectable*>& controls);
  void MoveFocus(int step, const std::vector<Selectable*>& controls);
  static void Press(Selectable* control);

  Handle<Selectable> _focus;
  bool _wasOpen = false;
};

}  // namespace lurk
