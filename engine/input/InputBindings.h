#pragma once
// The table that gives logical names to keys and mouse movement: axes such as "Horizontal"
// and "Mouse X", buttons such as "Run". Game code asks by name; the table is data, so a
// control scheme changes without touching the game.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace lurk {

enum class AxisSource { Keys, MouseX, MouseY, MouseWheel };

struct AxisBinding {
  std::string name;
  AxisSource source = AxisSource::Keys;
  std::vector<KeyCode> positive;  // Keys: any of these pushes towards +1
  std::vector<KeyCode> negative;  // Keys: any of these pushes towards -1
  // Keys: how fast the value follows a pressed key and falls back when released, in units
  // per second; with snap a key for the opposite direction starts from 0 at once.
  float sensitivity = 3;
  float gravity = 3;
  bool snap = true;
  // Mouse sources: value = movement during the frame (pixels, wheel notches) * scale.
  float scale = 0.1f;
};

struct ButtonBinding {
  std::string name;
  std::vector<KeyCode> keys;
};

class InputBindings {
 public:
  // "Horizontal" (D/A, arrows), "Vertical" (W/S, arrows), "Mouse X", "Mouse Y",
  // "Mouse ScrollWheel"; buttons "Cancel" (Escape), "Inventory" (E, Tab), "Interact" (left
  // click), "Run" (left Shift), "Use" (right click, F), "Crouch" (left Control, C),
  // "Submit" (Return, Space).
  static InputBindings Defaults();

  // A binding table file (JSON):
  //   { "axes": [ { "name": "Horizontal", "positive": ["D", "RightArrow"],
  //                 "negative": ["A", "LeftArrow"], "sensitivity": 3, "gravity": 3,
  //                 "snap": true },
  //               { "name": "Mouse X", "source": "MouseX", "scale": 0.1 } ],
  //     "buttons": [ { "name": "Run", "keys": ["LeftShift"] } ] }
  // Sources: "Keys" (the default), "MouseX", "MouseY", "MouseWheel". On failure `error`
  // reads "file:line:column: what is wrong" and `out` is left as it was.
  static bool Parse(const std::string& text, const std::string& fileLabel, InputBindings& out,
                    std::string& error);

  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;

  // Index into axes / buttons, or -1.
  int FindAxis(std::string_view name) const;
  int FindButton(std::string_view name) const;
};

}  // namespace lurk
