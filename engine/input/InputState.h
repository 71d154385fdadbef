#pragma once
// Everything the input devices say during one frame: keys and mouse buttons held, pressed
// and released this frame, the pointer, the wheel, typed text, touches, named axes and
// buttons, the screen size, pause and quit requests.
//
// Conventions: pixel positions are in the game's screen space, origin at the BOTTOM-LEFT
// corner of the window, y upwards (so touches, the mouse and screen-space UI agree);
// "Mouse Y" is positive when the mouse moves up.
//
// Each frame: BeginFrame(), then Apply() for every event that arrived, then
// FinishEvents(deltaTime). Real devices and scripts feed the same events.
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace lurk {

enum class CursorLockMode { None, Locked, Confined };

class InputState {
 public:
  explicit InputState(InputBindings bindings = InputBindings::Defaults());

  // Frame protocol.
  void BeginFrame();
  void Apply(const InputEvent& event);
  void FinishEvents(float deltaTime);
  // Nothing held, no touches, axes at rest, pointer at the origin; settings are kept.
  void Reset();
  // From now on every applied event is also appended to `events` (what a recorded run keeps
  // to be played again); null stops it.
  void RecordInto(std::vector<InputEvent>* events) { _record = events; }

  // Settings.
  const InputBindings& bindings() const { return _bindings; }
  void SetBindings(InputBindings bindings);
  // Handheld play on a desktop: the left mouse button is also a finger (id 0 when free).
  void SetMouseActsAsTouch(bool value);
  bool mouseActsAsTouch() const { return _mouseActsAsTouch; }
  void SetScreenSize(int width, int height);
  glm::ivec2 screenSize() const { return _screenSize; }

  // Keys and mouse buttons.
  bool GetKey(KeyCode key) const { return Valid(key) && _held[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return Valid(key) && _down[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return Valid(key) && _up[Index(key)]; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  bool anyKey() const { return _held.any(); }
  bool anyKeyDown() const { return _down.any(); }
  glm::vec2 mousePosition() const { return _mousePosition; }
  glm::vec2 mouseDelta() const { return _mouseDelta; }
  glm::vec2 mouseScrollDelta() const { return {0, _wheel}; }
  // Characters typed this frame.
  const std::string& inputString() const { return _text; }

  // Named axes and buttons. An unknown name reads 0 / false (and is reported once).
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  // The share of a named axis its controller stick gives, the dead zone applied (0 without one).
  float GetAxisStick(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  // Touches in the order the fingers went down. Out of range: fingerId -1, Canceled.
  int touchCount() const { return static_cast<int>(_touches.size()); }
  Touch GetTouch(int index) const;
  bool IsFingerDown(int fingerId) const { return FindTouch(fingerId) >= 0; }

  // Cursor wishes of the game; the window applies them.
  CursorLockMode cursorLockState = CursorLockMode::None;
  bool cursorVisible = true;

  // A game controller's stick, as the last pad event left it (no dead zone).
  float padAxis(PadStick stick) const { return _pad[static_cast<std::size_t>(stick)]; }
  // Rumble the game asks of the controllers: each new request (a higher serial) runs once
  // for its time; strengths from 0 to 1.
  struct Rumble {
    float low = 0, high = 0;
    int milliseconds = 0;
    unsigned serial = 0;
  };
  void RequestRumble(float low, float high, int milliseconds);
  const Rumble& rumble() const { return _rumble; }

  // Application.
  bool paused() const { return _paused; }
  bool pauseChangedThisFrame() const { return _pauseChanged; }
  bool quitRequested() const { return _quit; }

 private:
  static bool Valid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  int FindTouch(int fingerId) const;
  bool IsDeferred(int fingerId) const;
  void ApplyKey(KeyCode key, bool down);
  void ApplyTouch(const InputEvent& event);
  void MovePointer(glm::vec2 position, glm::vec2 delta);
  void ApplyNamed(const InputEvent& event);
  int AxisIndex(std::string_view name) const;
  int ButtonIndex(std::string_view name) const;
  bool AnyKey(const std::vector<KeyCode>& keys, const std::bitset<KEY_COUNT>& set) const;
  void ResizeNamedState();

  InputBindings _bindings;
  std::bitset<KEY_COUNT> _held, _down, _up;
  glm::vec2 _mousePosition{0, 0};
  glm::vec2 _mouseDelta{0, 0};
  float _wheel = 0;
  std::string _text;
  glm::ivec2 _screenSize{1280, 720};

  std::vector<Touch> _touches;
  // Touch events held back one frame so a Began or Ended phase is seen before the next one.
  std::vector<InputEvent> _deferred;
  bool _mouseActsAsTouch = false;
  int _mouseFinger = -1;

  std::vector<float> _axisValue, _axisRaw, _axisHeld;  // per axis of the bindings
  std::vector<char> _buttonHeld, _buttonDown, _buttonUp;  // scripted presses per button
  mutable std::vector<std::string> _reportedUnknown;

  bool _paused = false;
  bool _pauseChanged = false;
  bool _quit = false;
  std::vector<InputEvent>* _record = nullptr;
  float _pad[PAD_STICK_AXES] = {};
  Rumble _rumble;
};

}  // namespace lurk
