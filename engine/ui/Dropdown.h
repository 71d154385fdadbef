#pragma once
// A drop-down list: shows the chosen option in its caption; a click opens the list over
// everything else, and a press on an option chooses it (anywhere else closes the list).
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace lurk {

class ComponentRegistry;

struct DropdownOption {
  std::string text;
};

class Dropdown : public Selectable, public PointerClickHandler {
 public:
  std::vector<DropdownOption> options;
  Handle<Label> captionText;
  UiEvent<int> onValueChanged;

  // The open list's look, in reference pixels.
  float itemHeight = 30;
  Color listColor{0.1f, 0.1f, 0.1f, 0.95f};
  Color selectedColor{0.3f, 0.3f, 0.3f, 1};
  Color itemTextColor = Color::White();

  int value() const { return _value; }
  // Clamped to the options; raises onValueChanged on a change. Refreshes the caption.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  bool expanded() const { return _expanded; }
  void Show();
  void Hide();

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEventData& event) override;

 private:
  friend void RegisterUiComponents(ComponentRegistry& registry);
  void Set(int index, bool notify);

  int _value = 0;
  bool _expanded = false;
};

template <>
struct FieldCodec<DropdownOption> {
  // An option is written as its text.
  static bool Read(const JsonValue& v, DropdownOption& out, LoadContext&, std::string& error) {
    if (!v.IsString()) {
      error = "expected the option's text";
      return false;
    }
    out.text = v.string;
    return true;
  }
};

}  // namespace lurk
