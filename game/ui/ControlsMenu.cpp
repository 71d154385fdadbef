#include "game/ui/ControlsMenu.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/core/PanelKeys.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

namespace {

std::string Localized(const std::string& key) {
  if (!LocalizationManager::Instance) return key;
  return LocalizationManager::Instance->GetLocalizedText(key).value_or(key);
}

}  // namespace

void ControlsMenu::Start() { _keys = KeyBindings::Load(GameSettings::PreferenceStore()); }

void ControlsMenu::Listen(int action) {
  _listening = action >= 0 && action < static_cast<int>(KeyBindings::Actions().size()) ? action : -1;
  _listenFrame = Time::frameCount();
  if (PanelKeys* keys = panelKeys.Get()) keys->SetEnabled(_listening < 0);
}

void ControlsMenu::ResetToDefaults() {
  _listening = -1;
  _keys = KeyBindings::Defaults();
  _keys.Store(GameSettings::PreferenceStore());
  _keys.Use();
}

std::string ControlsMenu::KeyText(int action) const {
  if (action < 0 || action >= static_cast<int>(KeyBindings::Actions().size())) return "";
  if (action == _listening) return Localized("press_key_text");
  const std::vector<KeyCode>& keys = _keys.KeysOf(action);
  return keys.empty() ? "" : std::string(KeyCodeName(keys.front()));
}

void ControlsMenu::Update() {
  // The screen's keys come back the frame after the key was taken, which they must not see.
  PanelKeys* keys = panelKeys.Get();
  if (_listening < 0 && keys && !keys->enabled() && Time::frameCount() > _chosenFrame) keys->SetEnabled(true);
  // The key that pressed the button itself (Enter, Space) is not the one asked for.
  if (_listening < 0 || Time::frameCount() == _listenFrame) return;
  if (Input::GetKeyDown(KeyBindings::MENU_KEY)) {
    _listening = -1;
    _chosenFrame = Time::frameCount();
    return;
  }
  for (int k = static_cast<int>(KeyCode::None) + 1; k < KEY_COUNT; ++k)
    if (Input::GetKeyDown(static_cast<KeyCode>(k))) return Choose(static_cast<KeyCode>(k));
}

void ControlsMenu::Choose(KeyCode key) {
  int takenBy = -1;
  switch (_keys.Set(_listening, key, takenBy)) {
    case KeyBindings::Rebind::DONE:
      _keys.Store(GameSettings::PreferenceStore());
      _keys.Use();
      break;
    case KeyBindings::Rebind::TAKEN:
      Notify(Localized("key_taken_text") + " " + Localized(KeyBindings::Actions()[static_cast<std::size_t>(takenBy)].textKey));
      break;
    case KeyBindings::Rebind::RESERVED:
      Notify(Localized("key_reserved_text"));
      break;
  }
  _listening = -1;
  _chosenFrame = Time::frameCount();
}

void ControlsMenu::Notify(const std::string& text) {
  if (Label* label = noticeText.Get()) label->text = text;
  if (Notification* n = notice.Get()) n->Show();
}

}  // namespace lurk
