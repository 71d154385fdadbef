/*
 * Edits its own copy of the key bindings, which is stored and put to use after an accepted key or
 * a reset. Listen opens a wait for one action; Update then polls the keys each frame and either
 * cancels or hands the first match to Choose, which ends the wait whatever the outcome. The frame
 * numbers kept at both ends of a wait stop one press from being read twice.
 */
#include "game/ui/ControlsMenu.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Label.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/core/PanelKeys.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

void ControlsMenu::Start() { _keys = KeyBindings::Load(GameSettings::PreferenceStore()); }

void ControlsMenu::Listen(int action, bool pad) {
  _listeningPad = pad;
  // Any index out of range ends the wait, not just -1, so _listening can index the action list
  // whenever it is not negative.
  _listening = action >= 0 && action < static_cast<int>(KeyBindings::Actions().size()) ? action : -1;
  _listenFrame = Time::frameCount();
  if (PanelKeys* keys = panelKeys.Get()) keys->SetEnabled(_listening < 0);
}

// Panel keys switched off by Listen are not restored here; a later Update does it once _listening
// is negative.
void ControlsMenu::ResetToDefaults() {
  _listening = -1;
  _keys = KeyBindings::Defaults();
  _keys.Store(GameSettings::PreferenceStore());
  _keys.Use();
}

std::string ControlsMenu::KeyText(int action, bool pad) const {
  if (action < 0 || action >= static_cast<int>(KeyBindings::Actions().size())) return "";
  if (action == _listening && pad == _listeningPad) return LocalizationManager::TextOrKey("press_key_text");
  const KeyCode key = _keys.FirstKey(action, pad);
  return key == KeyCode::None ? "-" : std::string(KeyCodeName(key));
}

void ControlsMenu::Update() {
  // The screen's keys come back the frame after the key was taken, which they must not see.
  PanelKeys* keys = panelKeys.Get();
  // A key taken in frame 100 leaves the panel keys off for that frame; they return in frame 101.
  if (_listening < 0 && keys && !keys->enabled() && Time::frameCount() > _chosenFrame) keys->SetEnabled(true);
  // The key that pressed the button itself (Enter, Space) is not the one asked for.
  if (_listening < 0 || Time::frameCount() == _listenFrame) return;
  // Must come before the scan, which would otherwise offer these keys to Choose. PadB cancels only
  // a keyboard wait, so it can still be chosen for a pad action.
  if (Input::GetKeyDown(KeyBindings::MENU_KEY) || (!_listeningPad && Input::GetKeyDown(KeyCode::PadB))) {
    _listening = -1;
    _chosenFrame = Time::frameCount();
    return;
  }
  for (int k = static_cast<int>(KeyCode::None) + 1; k < KEY_COUNT; ++k) {
    const KeyCode key = static_cast<KeyCode>(k);
    // A key of the other kind is ignored and the wait goes on; of two pressed in one frame, the
    // lower code wins.
    if (Input::GetKeyDown(key) && IsPadKey(key) == _listeningPad) return Choose(key);
  }
}

void ControlsMenu::Choose(KeyCode key) {
  int takenBy = -1;
  switch (_keys.Set(_listening, key, takenBy)) {
    case KeyBindings::Rebind::DONE:
      _keys.Store(GameSettings::PreferenceStore());
      _keys.Use();
      break;
    case KeyBindings::Rebind::TAKEN:
      Notify(LocalizationManager::TextOrKey("key_taken_text") + " " + LocalizationManager::TextOrKey(KeyBindings::Actions()[static_cast<std::size_t>(takenBy)].textKey));
      break;
    case KeyBindings::Rebind::RESERVED:
      Notify(LocalizationManager::TextOrKey("key_reserved_text"));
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
