/*
 * Keeps a chosen index within the option list and mirrors that option's text into the caption.
 * Awake and both setters go through Set, while adding or clearing options refreshes the caption
 * directly and raises no event. The open state is a separate flag, toggled by clicks and dropped
 * on disable.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

namespace lurk {

void Dropdown::Awake() {
  Selectable::Awake();
  Set(_value, false);
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  _expanded = false;
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
  const int last = static_cast<int>(options.size()) - 1;
  // An empty list gives last = -1, so 0 is used instead of a clamp with reversed bounds. With
  // three options, 7 becomes 2.
  index = last < 0 ? 0 : std::clamp(index, 0, last);
  const bool changed = index != _value;
  _value = index;
  RefreshShownValue();
  // _value is already stored, so a listener that calls value() sees the new index.
  if (changed && notify) {
    onValueChanged.Invoke(_value);
  }
}

void Dropdown::RefreshShownValue() {
  if (Label* caption = captionText.Get()) {
    const bool valid = _value >= 0 && _value < static_cast<int>(options.size());
    caption->text = valid ? options[static_cast<std::size_t>(_value)].text : std::string();
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    options.push_back(DropdownOption{text});
  }
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  _value = 0;
  RefreshShownValue();
}

void Dropdown::Show() {
  if (IsInteractable() && !options.empty()) {
    _expanded = true;
  }
}

void Dropdown::Hide() { _expanded = false; }

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (_expanded) {
    Hide();
  } else {
    Show();
  }
}

}  // namespace lurk
