/*
 * Keeps one key list per action and converts it between three forms: the lists themselves, the
 * stored text, and the input module's axes and buttons. Defaults() reads the lists out of an input
 * table and Apply() writes them into one, both through the same lookup. Set() changes this object
 * alone: the game sees the new keys after Use(), and the preferences receive them through Store().
 */
#include "game/core/KeyBindings.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"

namespace lurk {

namespace {

// The result points into `bindings`, so it must not outlive that table. It is null when the table
// has no such axis or button, which callers have to check.
std::vector<KeyCode>* KeysFor(InputBindings& bindings, const KeyAction& action) {
  if (action.direction == 0) {
    const int b = bindings.FindButton(action.input);
    return b < 0 ? nullptr : &bindings.buttons[static_cast<std::size_t>(b)].keys;
  }
  const int a = bindings.FindAxis(action.input);
  if (a < 0) return nullptr;
  AxisBinding& axis = bindings.axes[static_cast<std::size_t>(a)];
  return action.direction > 0 ? &axis.positive : &axis.negative;
}

}  // namespace

// An entry's position here is the action number that Set(), KeysOf() and `_keys` use. Stored text
// refers to entries by name, so reordering them does no harm, but renaming one makes text stored
// earlier fail to parse.
const std::vector<KeyAction>& KeyBindings::Actions() {
  static const std::vector<KeyAction> actions = {
      {"Forward", "key_forward_text", "Vertical", 1},    {"Back", "key_back_text", "Vertical", -1},
      {"Left", "key_left_text", "Horizontal", -1},       {"Right", "key_right_text", "Horizontal", 1},
      {"Run", "key_run_text", "Run", 0},                 {"Crouch", "key_crouch_text", "Crouch", 0},
      {"Interact", "key_interact_text", "Interact", 0},  {"Use", "key_use_text", "Use", 0},
      {"Inventory", "key_inventory_text", "Inventory", 0},
  };
  return actions;
}

int KeyBindings::FindAction(const std::string& name) {
  const auto& actions = Actions();
  for (std::size_t i = 0; i < actions.size(); ++i)
    if (name == actions[i].name) return static_cast<int>(i);
  return -1;
}

KeyBindings KeyBindings::Defaults() {
  KeyBindings out;
  InputBindings defaults = InputBindings::Defaults();
  for (const KeyAction& action : Actions()) {
    const std::vector<KeyCode>* keys = KeysFor(defaults, action);
    // An action without an input still gets an empty list, so that `_keys` stays parallel to
    // Actions().
    out._keys.push_back(keys ? *keys : std::vector<KeyCode>{});
  }
  return out;
}

bool KeyBindings::Parse(const std::string& text, KeyBindings& out, std::string& error) {
  // Starting from the defaults lets the text leave actions out: those keep their default keys.
  // Working on a separate copy keeps `out` unchanged on every failing path.
  KeyBindings result = Defaults();
  std::vector<bool> seen(Actions().size(), false);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    // For the last entry this steps past the end of the text, which ends the loop. A trailing
    // semicolon is therefore accepted.
    start = end + 1;
    if (entry.empty()) continue;
    const std::size_t eq = entry.find('=');
    const int action = eq == std::string::npos ? -1 : FindAction(entry.substr(0, eq));
    if (action < 0) return error = "\"" + entry + "\" names no action", false;
    if (seen[static_cast<std::size_t>(action)]) return error = "\"" + entry.substr(0, eq) + "\" is given twice", false;
    seen[static_cast<std::size_t>(action)] = true;
    std::vector<KeyCode> keys;
    std::size_t word = eq + 1;
    while (word < entry.size()) {
      std::size_t space = entry.find(' ', word);
      if (space == std::string::npos) space = entry.size();
      const std::string name = entry.substr(word, space - word);
      word = space + 1;
      if (name.empty()) continue;
      const auto key = KeyCodeFromName(name);
      if (!key || *key == MENU_KEY) return error = "\"" + name + "\" is not a key an action can have", false;
      keys.push_back(*key);
    }
    if (keys.empty()) return error = "\"" + entry.substr(0, eq) + "\" has no key", false;
    result._keys[static_cast<std::size_t>(action)] = std::move(keys);
  }
  // The check covers the merged result, so a listed key also clashes with the default key of an
  // action the text leaves out. Keys are compared between different actions only; a repeat within
  // one action passes.
  for (std::size_t a = 0; a < result._keys.size(); ++a)
    for (std::size_t b = a + 1; b < result._keys.size(); ++b)
      for (KeyCode key : result._keys[a])
        for (KeyCode other : result._keys[b])
          if (key == other)
            return error = std::string(KeyCodeName(key)) + " is given to both " + Actions()[a].name + " and " +
                           Actions()[b].name,
                   false;
  out = std::move(result);
  return true;
}

// Writes an entry for every action, even those still on default keys, so a stored set does not
// follow later changes to the defaults.
std::string KeyBindings::Format() const {
  std::string out;
  for (std::size_t a = 0; a < _keys.size(); ++a) {
    if (a > 0) out += ";";
    out += std::string(Actions()[a].name) + "=";
    for (std::size_t k = 0; k < _keys[a].size(); ++k) out += (k > 0 ? " " : "") + std::string(KeyCodeName(_keys[a][k]));
  }
  return out;
}

KeyBindings KeyBindings::Load(const Preferences& prefs) {
  KeyBindings out = Defaults();
  if (!prefs.HasKey(PREFERENCE_KEY)) return out;
  std::string error;
  // A refused text leaves `out` as it was, so the defaults set above are what gets returned.
  if (!Parse(prefs.GetString(PREFERENCE_KEY), out, error))
    Log::Warning(std::string("preferences: \"") + PREFERENCE_KEY + "\" refused (" + error + "); the default keys apply");
  return out;
}

void KeyBindings::Store(Preferences& prefs) const { prefs.SetString(PREFERENCE_KEY, Format()); }

// `action` must be a valid index. `takenBy` is written only when the answer is TAKEN.
KeyBindings::Rebind KeyBindings::Set(int action, KeyCode key, int& takenBy) {
  if (key == MENU_KEY) return Rebind::RESERVED;
  for (std::size_t a = 0; a < _keys.size(); ++a) {
    // The action's own keys are no conflict, so giving it a key it already has succeeds and drops
    // its others of that kind.
    if (static_cast<int>(a) == action) continue;
    for (KeyCode k : _keys[a])
      if (k == key) {
        takenBy = static_cast<int>(a);
        return Rebind::TAKEN;
      }
  }
  std::vector<KeyCode>& keys = _keys[static_cast<std::size_t>(action)];
  std::vector<KeyCode> kept;
  for (KeyCode k : keys)
    if (IsPadKey(k) != IsPadKey(key)) kept.push_back(k);
  kept.insert(kept.begin(), key);
  keys = std::move(kept);
  return Rebind::DONE;
}

KeyCode KeyBindings::FirstKey(int action, bool pad) const {
  for (KeyCode k : KeysOf(action))
    if (IsPadKey(k) == pad) return k;
  return KeyCode::None;
}

// Works on its own copy of the table. Bindings that no action drives pass through unchanged, and
// an action whose input the table lacks is skipped.
InputBindings KeyBindings::Apply(InputBindings bindings) const {
  for (std::size_t a = 0; a < _keys.size(); ++a)
    if (std::vector<KeyCode>* keys = KeysFor(bindings, Actions()[a])) *keys = _keys[a];
  return bindings;
}

void KeyBindings::Use() const { Input::state().SetBindings(Apply(Input::state().bindings())); }

}  // namespace lurk
