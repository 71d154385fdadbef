#pragma once
// The controls screen of the options: every action with its key. A click on a key waits for
// the next key (or mouse button) pressed and gives it to the action, unless another action
// has it or it is Escape, which a notice then says; Escape while waiting changes nothing.
// Each change is stored with the preferences and used at once; Reset brings the defaults back.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/KeyBindings.h"

namespace lurk {

class Label;
class Notification;
class PanelKeys;

class ControlsMenu : public Behaviour {
 public:
  Handle<Notification> notice;
  Handle<Label> noticeText;
  Handle<PanelKeys> panelKeys;  // the screen's keys rest while a key is awaited

  // An action of KeyBindings::Actions() and the kind of key awaited (a controller's or the
  // keyboard's and mouse's); -1 stops waiting.
  void Listen(int action, bool pad);
  int listening() const { return _listening; }
  void ResetToDefaults();
  // What an action's key of a kind reads on screen: its first one, or the prompt while waiting.
  std::string KeyText(int action, bool pad) const;

  void Start() override;
  void Update() override;

 private:
  void Choose(KeyCode key);
  void Notify(const std::string& text);

  KeyBindings _keys = KeyBindings::Defaults();
  int _listening = -1;
  bool _listeningPad = false;
  std::int64_t _listenFrame = -1;
  std::int64_t _chosenFrame = -1;
};

}  // namespace lurk
