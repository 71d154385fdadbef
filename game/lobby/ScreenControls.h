#pragma once
// Small helpers the two-player screens share: a control's interactable switch, a label set
// from the text table, and the name fields' rule and stored value.
#include <string>

#include "engine/core/Handle.h"

namespace lurk {

class Button;
class InputField;
class Label;

struct ScreenControls {
  static void SetInteractable(const Handle<Button>& button, bool interactable);
  static void SetInteractable(const Handle<InputField>& field, bool interactable);
  static void SetText(const Handle<Label>& label, const std::string& key);
  // Installs the match-name rule on the field and fills it from the stored preference.
  static void LoadNameField(const Handle<InputField>& field, const char* preferenceKey);
  static void SaveNameField(const Handle<InputField>& field, const char* preferenceKey);
  static std::string NameOf(const Handle<InputField>& field);
};

}  // namespace lurk
