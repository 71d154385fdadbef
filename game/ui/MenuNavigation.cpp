/*
 * Polls the keyboard once per frame and turns navigation keys into changes of focus, slider steps
 * or presses. Update first drops a focus that can no longer be reached, then, if a key went down,
 * collects the reachable controls afresh and hands over to Move, Nudge or Activate. The focus
 * lives in two handles, the control and its outline, which are written together in Focus, so a
 * change of focus has to go through it.
 */
#include "game/ui/MenuNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Outline.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/ui/EscapeBackButton.h"

namespace lurk {

namespace {
constexpr float FOCUS_OUTLINE_DISTANCE = 3;
}  // namespace


namespace {

// Depth first, in the order of the scene file: the order a designer lays a screen out in.
void CollectReachable(const Transform& t, std::vector<Selectable*>& out) {
  // Cuts off the whole subtree: nothing below an inactive object can be active in the hierarchy.
  if (!t.gameObject().activeInHierarchy()) return;
  for (Selectable* s : t.gameObject().GetComponents<Selectable>())
    if (EscapeBackButton::Reachable(*s)) out.push_back(s);
  // An object's own controls come before those of its children, which fixes the Tab order.
  for (const Transform* child : t.children()) CollectReachable(*child, out);
}

}  // namespace

// Builds the list anew at each call. It holds raw pointers, so it is meant for use within the same
// frame, as Update does.
std::vector<Selectable*> MenuNavigation::Reachable() const {
  std::vector<Selectable*> out;
  for (const GameObject* root : gameObject().scene().RootObjects()) CollectReachable(root->transform(), out);
  return out;
}

void MenuNavigation::Update() {
  const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  const bool tab = Input::GetKeyDown(KeyCode::Tab);
  // Shift reverses Tab only; the arrow keys ignore it.
  const bool next = (tab && !shift) || Input::GetKeyDown(KeyCode::DownArrow);
  const bool previous = (tab && shift) || Input::GetKeyDown(KeyCode::UpArrow);
  const bool left = Input::GetKeyDown(KeyCode::LeftArrow), right = Input::GetKeyDown(KeyCode::RightArrow);
  const bool press = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space);
  Selectable* current = _focused.Get();
  // The screen changed under the focus (a button opened another one): it moves to the new
  // screen's first control at the next key.
  if (current && !EscapeBackButton::Reachable(*current)) {
    Focus(nullptr);
    current = nullptr;
  }
  // The reachability check above runs every frame, so a stale outline goes out without a key
  // press, while the walk over the scene is made only when a key went down.
  if (!next && !previous && !left && !right && !press) return;
  const std::vector<Selectable*> controls = Reachable();
  if (controls.empty()) return;
  // The first key only places the focus. Enter, for instance, does not press the control that has
  // just received it.
  if (!current) {
    Focus(controls.front());
    return;
  }
  // Tested before the moves, because right and left also count as next and previous: on a slider
  // they change the value, on other controls they move the focus. Up, Down and Tab still leave a
  // slider.
  if (dynamic_cast<Slider*>(current) && (left || right)) {
    Nudge(*current, right ? 1 : -1);
  } else if (next || right) {
    Move(controls, 1);
  } else if (previous || left) {
    Move(controls, -1);
  } else if (press) {
    Activate(*current);
  }
}

// Needs a non-empty list, since the size is the divisor below; Update returns early when there are
// no controls.
void MenuNavigation::Move(const std::vector<Selectable*>& controls, int step) {
  const auto it = std::find(controls.begin(), controls.end(), _focused.Get());
  const int n = static_cast<int>(controls.size());
  // A focus that is not in the list counts as standing at index 0.
  const int at = it == controls.end() ? 0 : static_cast<int>(it - controls.begin());
  // Wraps at both ends. The remainder of a negative number is negative in C++, hence the added n:
  // with 4 controls, stepping back from 0 gives (-1 % 4 + 4) % 4 = 3, and stepping on from 3 gives
  // 0.
  Focus(controls[static_cast<size_t>(((at + step) % n + n) % n)]);
}

void MenuNavigation::Focus(Selectable* control) {
  // Switched off before the handles are replaced, as the old outline can't be found through them
  // afterwards. When the same control is focused again, the end of the method switches it back on.
  if (Outline* old = _outline.Get()) old->SetEnabled(false);
  _focused = Handle<Selectable>(control);
  _outline = Handle<Outline>();
  if (!control) return;
  GameObject& target = control->targetGraphic ? control->targetGraphic->gameObject() : control->gameObject();
  Outline* outline = target.GetComponent<Outline>();
  // An outline that is already there keeps its own colour and distance; focusColor applies only to
  // one added here. The added outline stays on the object, disabled, and is found again at the
  // next focus.
  if (!outline) {
    outline = target.AddComponent<Outline>();
    outline->effectColor = focusColor;
    outline->effectDistance = {FOCUS_OUTLINE_DISTANCE, -FOCUS_OUTLINE_DISTANCE};
    outline->useGraphicAlpha = false;
  }
  outline->SetEnabled(true);
  _outline = Handle<Outline>(outline);
}

void MenuNavigation::Activate(Selectable& control) {
  if (auto* button = dynamic_cast<Button*>(&control)) {
    button->Press();
  } else if (auto* toggle = dynamic_cast<Toggle*>(&control)) {
    // A toggle of a group stays on when pressed again; a lone one flips.
    toggle->SetIsOn(toggle->group ? true : !toggle->isOn());
  } else if (auto* dropdown = dynamic_cast<Dropdown*>(&control)) {
    const int count = static_cast<int>(dropdown->options.size());
    // Steps to the next option and wraps: with 3 options, value 2 becomes 3 % 3 = 0. The count
    // check keeps an empty dropdown from dividing by zero.
    if (count > 0) dropdown->SetValue((dropdown->value() + 1) % count);
  }
}

void MenuNavigation::Nudge(Selectable& control, int direction) const {
  // The cast is unchecked, so the caller must know that the control is a slider; Update tests it
  // with dynamic_cast first.
  auto& slider = static_cast<Slider&>(control);
  // A range of 0 to 20 with a fraction of 0.1 moves by 2 per key press; a whole-number slider
  // moves by 1.
  const float step = slider.wholeNumbers ? 1.0f : (slider.maxValue - slider.minValue) * sliderStepFraction;
  slider.SetValue(slider.value() + step * static_cast<float>(direction));
  // What a released drag does: a slider that stores its value on release stores it now.
  PointerEventData release;
  // Only the other components on the slider's object are told, as the slider itself is skipped.
  for (const auto& component : control.gameObject().components())
    if (auto* handler = dynamic_cast<PointerUpHandler*>(component.get()); handler && component.get() != &control)
      handler->OnPointerUp(release);
}

}  // namespace lurk
