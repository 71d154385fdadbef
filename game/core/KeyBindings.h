#pragma once
// The player's keys for the game's actions: walking four ways, run, crouch, take or use,
// the item in hand and the inventory. Each action has its keys; a key serves one action at
// most, and Escape stays with the menus. The keys live in the preferences under
// "Key Bindings" as one text ("Forward=W UpArrow;Back=S DownArrow;..."), and reach the input
// module's table of named axes and buttons, so the game's code keeps asking by name.
#include <string>
#include <vector>

#include "engine/input/InputBindings.h"
#include "engine/input/KeyCode.h"

namespace lurk {

class Preferences;

struct KeyAction {
  const char* name;     // as stored: "Forward", "Run", ...
  const char* textKey;  // its name on screen, a localisation key
  const char* input;    // the named axis or button it drives
  int direction;        // an axis's side (+1, -1); 0 for a button
};

class KeyBindings {
 public:
  static constexpr const char* PREFERENCE_KEY = "Key Bindings";
  static constexpr KeyCode MENU_KEY = KeyCode::Escape;

  static const std::vector<KeyAction>& Actions();
  // The index of an action by name, or -1.
  static int FindAction(const std::string& name);

  // The keys of InputBindings::Defaults().
  static KeyBindings Defaults();
  // The stored text; false with what is wrong (and `out` untouched) for a bad one.
  static bool Parse(const std::string& text, KeyBindings& out, std::string& error);
  std::string Format() const;

  // The stored keys, or the defaults when there are none or they are refused (reported on
  // stderr once; the stored text is kept, so nothing is lost).
  static KeyBindings Load(const Preferences& prefs);
  void Store(Preferences& prefs) const;

  enum class Rebind { DONE, TAKEN, RESERVED };
  // Gives the action this one key in place of its keys of the same kind (keyboard and mouse,
  // or controller), so a new key leaves the controller's button alone and the other way round.
  // TAKEN: another action has it (`takenBy` says which), and nothing changes; RESERVED: the
  // menus' key.
  Rebind Set(int action, KeyCode key, int& takenBy);

  const std::vector<KeyCode>& KeysOf(int action) const { return _keys[static_cast<std::size_t>(action)]; }
  // The action's first key of a kind; None when it has none.
  KeyCode FirstKey(int action, bool pad) const;
  // The table with these keys in place of the defaults' for every action.
  InputBindings Apply(InputBindings bindings) const;
  // The input module's table from now on.
  void Use() const;

 private:
  std::vector<std::vector<KeyCode>> _keys;  // per action
};

}  // namespace lurk
