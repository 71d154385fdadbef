#pragma once
// One thing that happened to the input devices. Real devices (the SDL pump) and the scripted
// timeline both turn what they read into these, and InputState applies them the same way.
// Positions and movements use the game's screen space: pixels, origin bottom-left, y up.
#include <string>

#include "engine/input/KeyCode.h"

namespace lurk {

struct InputEvent {
  enum class Type {
    KeyDown, KeyUp,              // key (mouse buttons are keys Mouse0..Mouse6)
    MouseMove,                   // x, y: movement; the pointer moves with it
    MouseTo,                     // x, y: new pointer position; the movement is the difference
    MouseMotion,                 // x, y: new pointer position; dx, dy: movement (devices)
    MouseWheel,                  // y: notches, positive away from the user
    Text,                        // text: typed characters (UTF-8)
    TouchDown, TouchMove, TouchUp, TouchCancel,  // finger; x, y: position (see hasPosition)
    ButtonDown, ButtonUp,        // name: a named button pressed by a script or bot
    Axis,                        // name, value: a named axis held at a value until changed
    PadAxis,                     // finger: a PadStick; value: its position from -1 to 1
    Resize,                      // x, y: new screen size in pixels
    Pause, Resume,               // the application lost or regained the foreground
    Quit,                        // the user asked to close the program
  };

  Type type = Type::Quit;
  KeyCode key = KeyCode::None;
  int finger = 0;
  float x = 0;
  float y = 0;
  float dx = 0;
  float dy = 0;
  float value = 0;
  // False for a touch lift that happens wherever the finger is.
  bool hasPosition = true;
  std::string name;
  std::string text;
};

}  // namespace lurk
