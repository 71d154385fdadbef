/*
 * Translates between key codes and their names through one table indexed by the code's number.
 * Reading a name tries the table first and then a short list of aliases, ignoring case; writing a
 * key uses the table alone, so an alias comes back under its main name: Esc is read as Escape.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace lurk {
namespace {

// Entries must follow the order of KeyCode exactly. One left out would shift every later name by a
// key and leave an empty name at the end, without a compile error.
constexpr std::array<std::string_view, KEY_COUNT> NAMES = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",
    "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End",
    "PageUp", "PageDown",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Comma",
    "Period", "Slash", "Backslash", "BackQuote",
    "Mouse0", "Mouse1", "Mouse2", "Mouse3", "Mouse4", "Mouse5", "Mouse6",
    "PadA", "PadB", "PadX", "PadY", "PadBack", "PadGuide", "PadStart", "PadLeftStick",
    "PadRightStick", "PadLeftShoulder", "PadRightShoulder", "PadUp", "PadDown", "PadLeft",
    "PadRight", "PadLeftTrigger", "PadRightTrigger",
};

struct Alias {
  std::string_view name;
  KeyCode key;
};
constexpr std::array<Alias, 17> ALIASES = {{
    {"Enter", KeyCode::Return}, {"Esc", KeyCode::Escape}, {"Up", KeyCode::UpArrow},
    {"Down", KeyCode::DownArrow}, {"Left", KeyCode::LeftArrow},
    {"Right", KeyCode::RightArrow}, {"0", KeyCode::Alpha0}, {"1", KeyCode::Alpha1},
    {"2", KeyCode::Alpha2}, {"3", KeyCode::Alpha3}, {"4", KeyCode::Alpha4},
    {"5", KeyCode::Alpha5}, {"6", KeyCode::Alpha6}, {"7", KeyCode::Alpha7},
    {"8", KeyCode::Alpha8}, {"9", KeyCode::Alpha9}, {"LeftCtrl", KeyCode::LeftControl},
}};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // Starts at 1 to leave out None, so the name "None" is reported as unknown.
  for (int i = 1; i < KEY_COUNT; ++i) {
    if (SameName(NAMES[static_cast<std::size_t>(i)], name)) return static_cast<KeyCode>(i);
  }
  for (const Alias& alias : ALIASES) {
    if (SameName(alias.name, name)) return alias.key;
  }
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  const int i = static_cast<int>(key);
  // A number outside the table is answered with "None" instead of reading past its end.
  if (i < 0 || i >= KEY_COUNT) return "None";
  return NAMES[static_cast<std::size_t>(i)];
}

}  // namespace lurk
