#pragma once
// Reads the program's SDL event queue (keyboard, mouse, wheel, text, touch, game controllers,
// window and application events) into an InputState, and applies the state's cursor wishes
// and rumble. Controllers are opened as they are plugged in and let go when pulled out (their
// buttons then count as released and their sticks as centred). This is
// the only place that polls SDL events, so windows and UI never race for them.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/input/InputState.h"

namespace lurk {

class SdlEventPump {
 public:
  // Starts SDL's event subsystem when nobody has.
  SdlEventPump();
  ~SdlEventPump();
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  bool ok() const { return _ok; }
  void Poll(InputState& state);
  // Locked: the pointer is hidden and reports movement only; Confined: kept in the window.
  void ApplyCursor(const InputState& state);
  // Starts the state's newest rumble request on every open controller.
  void ApplyRumble(const InputState& state);
  int controllerCount() const { return static_cast<int>(_controllers.size()); }

 private:
  int FingerId(std::int64_t sdlFinger, const InputState& state, bool create);
  void OpenController(int deviceIndex);
  void CloseController(std::int32_t instanceId, InputState& state);

  struct Controller {
    std::int32_t instanceId;
    void* handle;  // SDL_GameController
  };
  std::vector<Controller> _controllers;
  unsigned _rumbleSerial = 0;

  bool _ok = false;
  bool _startedEvents = false;
  bool _startedControllers = false;
  std::unordered_map<std::int64_t, int> _fingers;  // SDL finger -> small id
  std::uint32_t _windowId = 0;
  CursorLockMode _appliedLock = CursorLockMode::None;
  bool _appliedVisible = true;
};

}  // namespace lurk
