/*
 * Lets the keyboard and a controller work a panel's controls. Each frame Update() gathers the
 * usable controls afresh, puts the focus back on the first one if its control is gone, then
 * handles moves, slider steps, submit and cancel in that order. The gathered list holds plain
 * pointers and is used only within that frame; the focus itself is kept as a checked handle.
 */
#include "game/core/PanelKeys.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace lurk {

namespace {

// Walks depth first, a parent before its children. An inactive object hides its whole subtree,
// while a control that is not interactable is left out but its children are still searched.
void CollectControls(GameObject& object, std::vector<Selectable*>& out) {
  if (!object.activeInHierarchy()) return;
  if (Selectable* control = object.GetComponent<Selectable>(); control && control->IsInteractable())
    out.push_back(control);
  for (Transform* child : object.transform().children()) CollectControls(child->gameObject(), out);
}

void StepSlider(Slider& slider, float direction) {
  // A fractional slider from 0 to 5 moves by 0.5.
  const float step = slider.wholeNumbers ? 1.0f : (slider.maxValue - slider.minValue) * PanelKeys::SLIDER_STEP_SHARE;
  slider.SetValue(slider.value() + direction * step);
}

}  // namespace

void PanelKeys::Awake() {
  if (!panel) panel = GetComponent<CanvasGroup>();
}

bool PanelKeys::IsOpen() const {
  const CanvasGroup* group = panel.Get();
  // Requiring full alpha keeps the keys dead while the panel is still fading.
  return group && group->isActiveAndEnabled() && group->blocksRaycasts && group->interactable && group->alpha >= 1;
}

std::vector<Selectable*> PanelKeys::Controls() const {
  std::vector<Selectable*> controls;
  if (const CanvasGroup* group = panel.Get()) CollectControls(group->gameObject(), controls);
  return controls;
}

void PanelKeys::Focus(Selectable* control, const std::vector<Selectable*>& controls) {
  _focus = control;
  for (Selectable* c : controls)
    if (Outline* outline = c->GetComponent<Outline>()) outline->SetEnabled(c == control);
}

void PanelKeys::MoveFocus(int step, const std::vector<Selectable*>& controls) {
  if (controls.empty()) return;
  const auto at = std::find(controls.begin(), controls.end(), _focus.Get());
  const int count = static_cast<int>(controls.size());
  // Adding `count` keeps the remainder from going negative: with 4 controls, a step of -1 from
  // index 0 gives 3. A focus missing from the list goes to the first control instead.
  const int index = at == controls.end() ? 0 : (static_cast<int>(at - controls.begin()) + step + count) % count;
  Focus(controls[static_cast<size_t>(index)], controls);
}

// A null control matches none of the casts, so nothing happens. A toggle in a group is only ever
// switched on, and a drop-down wraps: with 3 options, 2 goes to 0.
void PanelKeys::Press(Selectable* control) {
  if (auto* button = dynamic_cast<Button*>(control)) {
    button->Press();
  } else if (auto* toggle = dynamic_cast<Toggle*>(control)) {
    toggle->SetIsOn(toggle->group ? true : !toggle->isOn());
  } else if (auto* list = dynamic_cast<Dropdown*>(control); list && !list->options.empty()) {
    list->SetValue((list->value() + 1) % static_cast<int>(list->options.size()));
  }
}

void PanelKeys::Update() {
  const bool open = IsOpen();
  const bool opened = open && !_wasOpen;
  // Must be stored before the early return, or a closed panel would never count as newly opened
  // again.
  _wasOpen = open;
  if (!open) return;
  const std::vector<Selectable*> controls = Controls();
  if (opened || std::find(controls.begin(), controls.end(), _focus.Get()) == controls.end())
    Focus(controls.empty() ? nullptr : controls.front(), controls);
  // A controller's pad moves the focus as the arrows do, and its B answers as Esc does.
  const auto pressed = [](KeyCode key, KeyCode pad) { return Input::GetKeyDown(key) || Input::GetKeyDown(pad); };
  if (pressed(KeyCode::DownArrow, KeyCode::PadDown)) MoveFocus(1, controls);
  if (pressed(KeyCode::UpArrow, KeyCode::PadUp)) MoveFocus(-1, controls);
  if (tabMovesFocus && Input::GetKeyDown(KeyCode::Tab))
    MoveFocus(Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift) ? -1 : 1, controls);
  // Left and right pressed in the same frame cancel out to 0.
  const int sideways = (pressed(KeyCode::RightArrow, KeyCode::PadRight) ? 1 : 0) -
                       (pressed(KeyCode::LeftArrow, KeyCode::PadLeft) ? 1 : 0);
  // The focus is read after the moves above, so a slider reached in this frame already takes the
  // step.
  if (auto* slider = dynamic_cast<Slider*>(_focus.Get())) {
    if (sideways != 0) StepSlider(*slider, static_cast<float>(sideways));
  } else if (sideways != 0) {
    MoveFocus(sideways, controls);
  }
  if (Input::GetButtonDown("Submit")) Press(_focus.Get());
  if (Input::GetButtonDown("Cancel") || Input::GetKeyDown(KeyCode::PadB))
    if (Button* cancel = cancelButton.Get()) cancel->Press();
}

}  // namespace lurk
