#pragma once
// The table that gives logical names to keys and mouse movement: axes such as "Horizontal"
// and "Mouse X", buttons such as "Run". Game code asks by name; the table is data, so a
// control scheme changes without touching the game.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace lurk {

enum class AxisSource { Keys, MouseX, MouseY, MouseWheel, Pad };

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
  // Pad: value = the stick's position * scale.
  float scale = 0.1f;
  // Keys and Pad: the controller's stick axis that also drives it (-1: none), read as 0 within
  // the dead zone and from 0 to 1 beyond it.
  int padStick = -1;
  float deadZone = 0.2f;
};

struct ButtonBinding {
  std::string name;
  std::vector<KeyCode> keys;
};

class InputBindings {
 public:
  // "Horizontal" (D/A, arrows, the left stick), "Vertical" (W/S, arrows, the left stick),
  // "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Look X" and "Look Y" (the right stick); buttons
  // "Cancel" (Escape, Start, Back), "Inventory" (E, Tab, Y), "Interact" (left click, the right
  // trigger), "Run" (left Shift, the left stick pressed), "Use" (right click, F, X), "Crouch"
  // (left Control, C, B), "Submit" (Return, Space, A).
  static InputBindings Defaults();

  // A binding table file (JSON):
  //   { "axes": [ { "name": "Horizontal", "positive": ["D", "RightArrow"],
  //                 "negative": ["A", "LeftArrow"], "sensitivity": 3, "gravity": 3,
  //                 "snap": true, "padStick": 0 },
  //               { "name": "Mouse X", "source": "MouseX", "scale": 0.1 },
  //               { "name": "Look X", "source": "Pad", "padStick": 2, "deadZone": 0.2 } ],
  //     "buttons": [ { "name": "Run", "keys": ["LeftShift"] } ] }
  // Sources: "Keys" (the default), "MouseX", "MouseY", "MouseWheel", "Pad". On failure `error`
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
