#pragma once
// Keys and mouse buttons by their place on the keyboard (a US layout names them), so W, A,
// S, D stay under the same fingers on every layout. Mouse buttons and a game controller's
// buttons (its face buttons by place: A bottom, B right, X left, Y top; the triggers count as
// pressed past half way) are keys too, so a named button can be bound to a click or a pad.
#include <optional>
#include <string_view>

namespace lurk {

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash,
  Backslash, BackQuote,
  Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  PadA, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
  PadLeftShoulder, PadRightShoulder, PadUp, PadDown, PadLeft, PadRight, PadLeftTrigger,
  PadRightTrigger,
  Count
};

inline constexpr int KEY_COUNT = static_cast<int>(KeyCode::Count);
inline constexpr int MOUSE_BUTTON_COUNT = 7;

// Mouse button 0 (left), 1 (right), 2 (middle), 3..6 (extra buttons) as a key.
inline KeyCode MouseButtonKey(int button) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

inline bool IsPadKey(KeyCode key) { return key >= KeyCode::PadA && key < KeyCode::Count; }

// The controller's sticks, as the axes of pad events: x right, y up, from -1 to 1.
enum class PadStick { LeftX, LeftY, RightX, RightY };
inline constexpr int PAD_STICK_AXES = 4;

// "W", "LeftShift", "Space", "Mouse1"...; case-insensitive, with a few aliases ("Enter",
// "Esc", "Up", "Down", "Left", "Right", "0".."9", "LeftCtrl").
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

}  // namespace lurk
