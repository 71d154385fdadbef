#pragma once
// Reads the program's SDL event queue (keyboard, mouse, wheel, text, touch, window and
// application events) into an InputState, and applies the state's cursor wishes. This is
// the only place that polls SDL events, so windows and UI never race for them.
#include <cstdint>
#include <unordered_map>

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

 private:
  int FingerId(std::int64_t sdlFinger, const InputState& state, bool create);

  bool _ok = false;
  bool _startedEvents = false;
  std::unordered_map<std::int64_t, int> _fingers;  // SDL finger -> small id
  std::uint32_t _windowId = 0;
  CursorLockMode _appliedLock = CursorLockMode::None;
  bool _appliedVisible = true;
};

}  // namespace lurk
