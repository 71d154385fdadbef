/*
 * Lets screens change buttons, fields and labels through handles without checking them first: a
 * handle that yields no object makes the call do nothing, or gives an empty name. The name field
 * helpers belong together, since loading installs the typing rule and saving stores the text that
 * passed it.
 */
#include "game/lobby/ScreenControls.h"

#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/core/GameSettings.h"
#include "game/lobby/MatchData.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

void ScreenControls::SetInteractable(const Handle<Button>& button, bool interactable) {
  if (Button* b = button.Get()) b->interactable = interactable;
}

void ScreenControls::SetInteractable(const Handle<InputField>& field, bool interactable) {
  if (InputField* f = field.Get()) f->interactable = interactable;
}

void ScreenControls::SetText(const Handle<Label>& label, const std::string& key) {
  Label* l = label.Get();
  if (!l) return;
  const std::optional<std::string> text =
      LocalizationManager::Instance ? LocalizationManager::Instance->GetLocalizedText(key) : std::nullopt;
  // A key without a translation is shown as it is, so a gap in the text table stays visible.
  l->text = text ? *text : key;
}

void ScreenControls::LoadNameField(const Handle<InputField>& field, const char* preferenceKey) {
  InputField* f = field.Get();
  if (!f) return;
  f->characterLimit = static_cast<int>(MatchName::MAX_LENGTH);
  f->onValidateInput = [](const std::string&, int, char32_t added) -> char32_t {
    // Code points from 0x80 up are refused before the cast to char, which would drop their high
    // bits: U+0141 would turn into 0x41, a plain A.
    return added < 0x80 ? static_cast<char32_t>(MatchName::ValidateChar(static_cast<char>(added))) : 0;
  };
  // A stored name edited by hand passes the same rule as typing.
  f->SetText(GameSettings::PreferenceStore().GetString(preferenceKey));
}

void ScreenControls::SaveNameField(const Handle<InputField>& field, const char* preferenceKey) {
  if (const InputField* f = field.Get()) GameSettings::PreferenceStore().SetString(preferenceKey, f->text());
}

std::string ScreenControls::NameOf(const Handle<InputField>& field) {
  const InputField* f = field.Get();
  return f ? f->text() : std::string();
}

}  // namespace lurk
