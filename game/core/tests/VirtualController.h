#pragma once
// SDL's virtual game controller for tests: plugged in when made, pulled out when gone. The
// game's input opens it at its next frame; then its sticks and buttons can be moved.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

namespace lurk {

class VirtualController {
 public:
  VirtualController() {
    _device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(_device, 0) << SDL_GetError();
  }
  ~VirtualController() {
    if (_device >= 0) SDL_JoystickDetachVirtual(_device);
  }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  // Whether the game's input has opened it.
  bool opened() { return Joystick() != nullptr; }
  void Axis(SDL_GameControllerAxis axis, int value) {
    if (SDL_Joystick* j = Joystick()) SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(value));
    SDL_JoystickUpdate();
  }
  // The button pressed for one frame and let go the next.
  void Press(SDL_GameControllerButton button, const std::function<void()>& frame) {
    Button(button, true);
    frame();
    Button(button, false);
    frame();
  }

 private:
  SDL_Joystick* Joystick() { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(_device)); }
  void Button(SDL_GameControllerButton button, bool down) {
    if (SDL_Joystick* j = Joystick()) SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }

  int _device = -1;
};

}  // namespace lurk
