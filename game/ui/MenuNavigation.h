#pragma once
// Keyboard use of the menus: Tab or the arrow keys move the focus between the controls of the
// screen on show (in scene order), Enter or Space presses the focused one, and Left and Right
// move a focused slider. The focused control carries an outline. The focus starts the first
// time a navigation key is pressed, so mouse and touch players never see it.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"

#include <vector>

namespace lurk {

class Outline;
class Selectable;

class MenuNavigation : public Behaviour {
 public:
  Color focusColor{1, 0.85f, 0.2f, 1};
  float sliderStepFraction = 0.1f;  // of a slider's range, when it has no whole numbers

  Selectable* focused() const { return _focused.Get(); }

  void Update() override;

 private:
  std::vector<Selectable*> Reachable() const;
  void Focus(Selectable* control);
  void Move(const std::vector<Selectable*>& controls, int step);
  static void Activate(Selectable& control);
  void Nudge(Selectable& control, int direction) const;

  Handle<Selectable> _focused;
  Handle<Outline> _outline;
};

}  // namespace lurk
