#pragma once
// What game code reads about the player's input this frame. The input system fills the
// state at the start of every frame; everything here is stable until the next frame.
// Screen positions: pixels, origin bottom-left, y up (see InputState.h).
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace lurk {

class Input {
 public:
  // The one state the input system feeds (tests may feed it themselves).
  static InputState& state();

  static bool GetKey(KeyCode key) { return state().GetKey(key); }
  static bool GetKeyDown(KeyCode key) { return state().GetKeyDown(key); }
  static bool GetKeyUp(KeyCode key) { return state().GetKeyUp(key); }
  static bool GetMouseButton(int button) { return state().GetMouseButton(button); }
  static bool GetMouseButtonDown(int button) { return state().GetMouseButtonDown(button); }
  static bool GetMouseButtonUp(int button) { return state().GetMouseButtonUp(button); }
  static bool anyKey() { return state().anyKey(); }
  static bool anyKeyDown() { return state().anyKeyDown(); }
  static glm::vec2 mousePosition() { return state().mousePosition(); }
  static glm::vec2 mouseScrollDelta() { return state().mouseScrollDelta(); }
  static const std::string& inputString() { return state().inputString(); }

  static float GetAxis(std::string_view name) { return state().GetAxis(name); }
  static float GetAxisRaw(std::string_view name) { return state().GetAxisRaw(name); }
  static float GetAxisStick(std::string_view name) { return state().GetAxisStick(name); }
  static bool GetButton(std::string_view name) { return state().GetButton(name); }
  static bool GetButtonDown(std::string_view name) { return state().GetButtonDown(name); }
  static bool GetButtonUp(std::string_view name) { return state().GetButtonUp(name); }

  static int touchCount() { return state().touchCount(); }
  static Touch GetTouch(int index) { return state().GetTouch(index); }
  // True on handheld play with a mouse: the mouse also reports as finger 0, so pointer UI
  // should read either the mouse or the touches, not both.
  static bool mouseActsAsTouch() { return state().mouseActsAsTouch(); }

  static CursorLockMode cursorLockState() { return state().cursorLockState; }
  static void SetCursorLockState(CursorLockMode mode) { state().cursorLockState = mode; }
  static bool cursorVisible() { return state().cursorVisible; }
  static void SetCursorVisible(bool visible) { state().cursorVisible = visible; }

  static glm::ivec2 screenSize() { return state().screenSize(); }
  // Shakes the game controllers for a moment (strengths 0 to 1: the heavy and the light motor).
  static void Rumble(float low, float high, int milliseconds) { state().RequestRumble(low, high, milliseconds); }
  static bool applicationPaused() { return state().paused(); }
  static bool applicationPauseChanged() { return state().pauseChangedThisFrame(); }
};

}  // namespace lurk
