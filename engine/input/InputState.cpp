/*
 * Turns a frame's events into state that game code can poll. BeginFrame clears what lasts one
 * frame and replays touch events held back earlier, Apply updates keys, pointer, touches and
 * scripted values, and FinishEvents computes the axes from the result, so it has to run last.
 * Presses and releases are stored apart from the held state, so a key tapped within one frame
 * still shows both. The axis and button arrays run parallel to the bindings and are rebuilt
 * whenever those change.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace lurk {
namespace {

// Returns the target itself once it is within one step, so the value cannot overshoot and swing
// around it. With step 0.3, going from 0 to 1 passes 0.3, 0.6 and 0.9, then lands on 1.
float MoveTowards(float value, float target, float step) {
  if (std::fabs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

// A stick's axis with the binding's dead zone: 0 inside, rising from 0 to 1 beyond it.
float StickValue(const float (&pad)[PAD_STICK_AXES], const AxisBinding& axis) {
  if (axis.padStick < 0 || axis.padStick >= PAD_STICK_AXES) return 0;
  const float v = pad[axis.padStick];
  // The limit of 0.99 keeps the divisor below above zero. With a dead zone of 0.2, a stick at 0.6
  // gives (0.6 - 0.2) / 0.8 = 0.5 and full tilt still gives 1, so there is no jump at the edge.
  const float dead = std::clamp(axis.deadZone, 0.0f, 0.99f);
  if (std::fabs(v) <= dead) return 0;
  return std::copysign((std::fabs(v) - dead) / (1 - dead), v);
}

}  // namespace

InputState::InputState(InputBindings bindings) : _bindings(std::move(bindings)) {
  ResizeNamedState();
}

// Scripted axes and buttons go back to rest, since their indices belong to the old table. Held
// keys stay, so a button of the new table reads as held at once if its key is down.
void InputState::SetBindings(InputBindings bindings) {
  _bindings = std::move(bindings);
  ResizeNamedState();
}

// assign overwrites old elements as well as resizing, so nothing carries over from one table to
// the next.
void InputState::ResizeNamedState() {
  _axisValue.assign(_bindings.axes.size(), 0.0f);
  _axisRaw.assign(_bindings.axes.size(), 0.0f);
  _axisHeld.assign(_bindings.axes.size(), 0.0f);
  _buttonHeld.assign(_bindings.buttons.size(), 0);
  _buttonDown.assign(_bindings.buttons.size(), 0);
  _buttonUp.assign(_bindings.buttons.size(), 0);
}

// The rumble request is left alone: setting its serial back would break the rule that a higher
// serial marks a new request.
void InputState::Reset() {
  _held.reset();
  _down.reset();
  _up.reset();
  _mousePosition = {0, 0};
  _mouseDelta = {0, 0};
  _wheel = 0;
  _text.clear();
  _touches.clear();
  _deferred.clear();
  _mouseFinger = -1;
  ResizeNamedState();
  cursorLockState = CursorLockMode::None;
  cursorVisible = true;
  _paused = false;
  _pauseChanged = false;
  _quit = false;
  for (float& v : _pad) v = 0;
}

// The serial grows even when the values repeat, so asking twice for the same rumble counts as two
// requests.
void InputState::RequestRumble(float low, float high, int milliseconds) {
  _rumble.low = std::clamp(low, 0.0f, 1.0f);
  _rumble.high = std::clamp(high, 0.0f, 1.0f);
  _rumble.milliseconds = std::max(milliseconds, 0);
  ++_rumble.serial;
}

void InputState::SetMouseActsAsTouch(bool value) {
  // Once the setting is off, ApplyKey no longer turns a Mouse0 release into a lift, so a finger
  // still held by the mouse is cancelled here or it would stay down.
  if (!value && _mouseFinger >= 0) {
    InputEvent cancel;
    cancel.type = InputEvent::Type::TouchCancel;
    cancel.finger = _mouseFinger;
    cancel.x = _mousePosition.x;
    cancel.y = _mousePosition.y;
    ApplyTouch(cancel);
    _mouseFinger = -1;
  }
  _mouseActsAsTouch = value;
}

void InputState::SetScreenSize(int width, int height) {
  if (width > 0 && height > 0) _screenSize = {width, height};
}

void InputState::BeginFrame() {
  _down.reset();
  _up.reset();
  _mouseDelta = {0, 0};
  _wheel = 0;
  _text.clear();
  _pauseChanged = false;
  std::fill(_buttonDown.begin(), _buttonDown.end(), 0);
  std::fill(_buttonUp.begin(), _buttonUp.end(), 0);

  // Finished touches have been visible for one frame and go now, before the replay below, so that
  // a waiting TouchDown for the same finger can start a new touch.
  _touches.erase(std::remove_if(_touches.begin(), _touches.end(),
                                [](const Touch& t) {
                                  return t.phase == TouchPhase::Ended ||
                                         t.phase == TouchPhase::Canceled;
                                }),
                 _touches.end());
  for (Touch& t : _touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
  // The list must be empty before the replay, because ApplyTouch holds back any event whose finger
  // is already in it. Replayed events may be held back again: down, up, down, up within one frame
  // shows as Began, Ended, Began, Ended over four frames.
  std::vector<InputEvent> held = std::move(_deferred);
  _deferred.clear();
  for (const InputEvent& e : held) ApplyTouch(e);
}

void InputState::Apply(const InputEvent& e) {
  using T = InputEvent::Type;
  // Recorded before it is applied, even if it then changes nothing. Touches made from the mouse go
  // straight to ApplyTouch and are not recorded, since replaying the mouse events creates them
  // again.
  if (_record) _record->push_back(e);
  switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
      ApplyKey(e.key, e.type == T::KeyDown);
      break;
    case T::MouseMove:
      MovePointer(_mousePosition + glm::vec2(e.x, e.y), {e.x, e.y});
      break;
    case T::MouseTo:
      // The difference is worked out before MovePointer stores the new position.
      MovePointer({e.x, e.y}, glm::vec2(e.x, e.y) - _mousePosition);
      break;
    case T::MouseMotion:
      MovePointer({e.x, e.y}, {e.dx, e.dy});
      break;
    case T::MouseWheel:
      _wheel += e.y;
      break;
    case T::Text:
      _text += e.text;
      break;
    case T::TouchDown:
    case T::TouchMove:
    case T::TouchUp:
    case T::TouchCancel:
      ApplyTouch(e);
      break;
    case T::ButtonDown:
    case T::ButtonUp:
    case T::Axis:
      ApplyNamed(e);
      break;
    case T::PadAxis:
      // A bad index or a value that is not finite is ignored and the stick keeps its last
      // position; clamp alone would not stop a NaN.
      if (e.finger >= 0 && e.finger < PAD_STICK_AXES && std::isfinite(e.value))
        _pad[e.finger] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    case T::Resize:
      SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y));
      break;
    case T::Pause:
    case T::Resume: {
      const bool paused = e.type == T::Pause;
      // Only a real change sets the flag. A pause and a resume within one frame leave it set
      // although the paused state is back where it began.
      if (paused == _paused) break;
      _paused = paused;
      _pauseChanged = true;
      if (paused) {
        // The system keeps fingers that were down when the application left the screen.
        for (Touch& t : _touches) {
          if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
        }
        // A waiting TouchDown would otherwise start a touch in the next frame. With the mouse
        // finger forgotten too, a later Mouse0 release lifts nothing.
        _deferred.clear();
        _mouseFinger = -1;
      }
      break;
    }
    case T::Quit:
      _quit = true;
      break;
  }
}

void InputState::ApplyKey(KeyCode key, bool down) {
  if (!Valid(key)) return;
  const std::size_t i = Index(key);
  if (down == _held[i]) return;  // no auto-repeat, no release of a key that is up
  _held[i] = down;
  (down ? _down : _up)[i] = true;
  if (key != KeyCode::Mouse0 || !_mouseActsAsTouch) return;
  InputEvent touch;
  touch.x = _mousePosition.x;
  touch.y = _mousePosition.y;
  if (down) {
    // Takes the lowest id that is neither in the touch list nor waiting, so the mouse cannot share
    // an id with a real finger: with 0 and 1 down it becomes 2. A touch that ended this frame
    // still occupies its id until the next BeginFrame.
    int finger = 0;
    while (IsFingerDown(finger) || IsDeferred(finger)) ++finger;
    _mouseFinger = finger;
    touch.type = InputEvent::Type::TouchDown;
    touch.finger = finger;
    ApplyTouch(touch);
  } else if (_mouseFinger >= 0) {
    touch.type = InputEvent::Type::TouchUp;
    touch.finger = _mouseFinger;
    ApplyTouch(touch);
    // Cleared even if the lift was held back, so later pointer movement no longer drags that
    // finger.
    _mouseFinger = -1;
  }
}

// Movement adds up over the frame and is passed separately from the position, so it counts even
// when the pointer stays in place. While the mouse acts as a finger, that finger follows.
void InputState::MovePointer(glm::vec2 position, glm::vec2 delta) {
  _mousePosition = position;
  _mouseDelta += delta;
  if (_mouseFinger < 0) return;
  InputEvent move;
  move.type = InputEvent::Type::TouchMove;
  move.finger = _mouseFinger;
  move.x = position.x;
  move.y = position.y;
  ApplyTouch(move);
}

void InputState::ApplyTouch(const InputEvent& e) {
  using T = InputEvent::Type;
  // Once one event of a finger waits, its later ones must wait too, or they would be applied out
  // of order. Other fingers are not delayed.
  if (IsDeferred(e.finger)) {
    _deferred.push_back(e);
    return;
  }
  const int index = FindTouch(e.finger);
  glm::vec2 position{e.x, e.y};
  // A lift without a position uses the last known one, so it adds no movement.
  if (!e.hasPosition && index >= 0) {
    position = _touches[static_cast<std::size_t>(index)].position;
  }
  if (e.type == T::TouchDown) {
    if (index < 0) {
      Touch t;
      t.fingerId = e.finger;
      t.position = position;
      t.phase = TouchPhase::Began;
      _touches.push_back(t);
      return;
    }
    Touch& t = _touches[static_cast<std::size_t>(index)];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      _deferred.push_back(e);  // the same finger again: the lift is seen first
      return;
    }
    // A second down for a finger that is down: only its position is news.
  }
  if (index < 0) return;  // movement or lift of a finger that is not down
  Touch& t = _touches[static_cast<std::size_t>(index)];
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) return;
  if (e.type == T::TouchUp || e.type == T::TouchCancel) {
    if (t.phase == TouchPhase::Began) {
      _deferred.push_back(e);  // a tap within one frame still shows Began first
      return;
    }
    t.phase = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
  } else if (t.phase != TouchPhase::Began && position != t.position) {
    t.phase = TouchPhase::Moved;
  }
  // Movement sums over the frame: 10 to 12 to 15 gives 5. A touch that moves in its first frame
  // keeps the Began phase, but its position and delta still change.
  t.deltaPosition += position - t.position;
  t.position = position;
}

// Scripted values are kept apart from keys and last until another event changes them or the arrays
// are rebuilt. Names missing from the bindings are ignored.
void InputState::ApplyNamed(const InputEvent& e) {
  if (e.type == InputEvent::Type::Axis) {
    const int i = AxisIndex(e.name);
    if (i >= 0 && std::isfinite(e.value)) _axisHeld[static_cast<std::size_t>(i)] = e.value;
    return;
  }
  const int i = ButtonIndex(e.name);
  if (i < 0) return;
  const auto b = static_cast<std::size_t>(i);
  const bool down = e.type == InputEvent::Type::ButtonDown;
  // Repeating the current state is no new press or release.
  if (static_cast<bool>(_buttonHeld[b]) == down) return;
  _buttonHeld[b] = down;
  (down ? _buttonDown : _buttonUp)[b] = 1;
}

void InputState::FinishEvents(float deltaTime) {
  const float dt = std::max(deltaTime, 0.0f);
  for (std::size_t i = 0; i < _bindings.axes.size(); ++i) {
    const AxisBinding& axis = _bindings.axes[i];
    const float held = _axisHeld[i];
    switch (axis.source) {
      case AxisSource::Keys: {
        // Opposite keys held together cancel to 0, and the value then falls back at the gravity
        // rate.
        const float target = (AnyKey(axis.positive, _held) ? 1.0f : 0.0f) -
                             (AnyKey(axis.negative, _held) ? 1.0f : 0.0f);
        float& v = _axisValue[i];
        if (target != 0) {
          // With v at 0.8, sensitivity 3, a step of 0.1 seconds and the negative key pressed, snap
          // gives -0.3 in this frame; without it the value would only fall to 0.5.
          if (axis.snap && v * target < 0) v = 0;
          v = MoveTowards(v, target, axis.sensitivity * dt);
        } else {
          v = MoveTowards(v, 0, axis.gravity * dt);
        }
        // The raw value skips the smoothing, and the clamp keeps a key and a stick pushed the same
        // way from exceeding 1.
        _axisRaw[i] = std::clamp(target + held + StickValue(_pad, axis), -1.0f, 1.0f);
        break;
      }
      case AxisSource::Pad:
        _axisRaw[i] = StickValue(_pad, axis) * axis.scale + held;
        break;
      case AxisSource::MouseX:
        // Mouse axes are amounts per frame, neither clamped nor multiplied by the frame time: 25
        // pixels at scale 0.1 give 2.5.
        _axisRaw[i] = _mouseDelta.x * axis.scale + held;
        break;
      case AxisSource::MouseY:
        _axisRaw[i] = _mouseDelta.y * axis.scale + held;
        break;
      case AxisSource::MouseWheel:
        _axisRaw[i] = _wheel * axis.scale + held;
        break;
    }
  }
}

float InputState::GetAxis(std::string_view name) const {
  const int i = AxisIndex(name);
  if (i < 0) return 0;
  const auto a = static_cast<std::size_t>(i);
  if (_bindings.axes[a].source != AxisSource::Keys) return _axisRaw[a];
  // Only the key part is smoothed; the scripted value and the stick are added as they are now.
  return std::clamp(_axisValue[a] + _axisHeld[a] + StickValue(_pad, _bindings.axes[a]), -1.0f, 1.0f);
}

float InputState::GetAxisRaw(std::string_view name) const {
  const int i = AxisIndex(name);
  return i < 0 ? 0 : _axisRaw[static_cast<std::size_t>(i)];
}

float InputState::GetAxisStick(std::string_view name) const {
  const int i = AxisIndex(name);
  return i < 0 ? 0 : StickValue(_pad, _bindings.axes[static_cast<std::size_t>(i)]);
}

bool InputState::GetButton(std::string_view name) const {
  const int i = ButtonIndex(name);
  if (i < 0) return false;
  const auto b = static_cast<std::size_t>(i);
  return _buttonHeld[b] || AnyKey(_bindings.buttons[b].keys, _held);
}

// Each bound key counts by itself: pressing Tab while E is held reports "Inventory" as pressed
// again, and letting go of one reports a release while GetButton stays true.
bool InputState::GetButtonDown(std::string_view name) const {
  const int i = ButtonIndex(name);
  if (i < 0) return false;
  const auto b = static_cast<std::size_t>(i);
  return _buttonDown[b] || AnyKey(_bindings.buttons[b].keys, _down);
}

bool InputState::GetButtonUp(std::string_view name) const {
  const int i = ButtonIndex(name);
  if (i < 0) return false;
  const auto b = static_cast<std::size_t>(i);
  return _buttonUp[b] || AnyKey(_bindings.buttons[b].keys, _up);
}

bool InputState::GetMouseButton(int button) const {
  return button >= 0 && button < MOUSE_BUTTON_COUNT && GetKey(MouseButtonKey(button));
}

bool InputState::GetMouseButtonDown(int button) const {
  return button >= 0 && button < MOUSE_BUTTON_COUNT && GetKeyDown(MouseButtonKey(button));
}

bool InputState::GetMouseButtonUp(int button) const {
  return button >= 0 && button < MOUSE_BUTTON_COUNT && GetKeyUp(MouseButtonKey(button));
}

Touch InputState::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) {
    Touch none;
    none.fingerId = -1;
    none.phase = TouchPhase::Canceled;
    return none;
  }
  return _touches[static_cast<std::size_t>(index)];
}

// Finds touches in their last frame too, so IsFingerDown is still true in the frame that shows the
// lift.
int InputState::FindTouch(int fingerId) const {
  for (std::size_t i = 0; i < _touches.size(); ++i) {
    if (_touches[i].fingerId == fingerId) return static_cast<int>(i);
  }
  return -1;
}

bool InputState::IsDeferred(int fingerId) const {
  for (const InputEvent& e : _deferred) {
    if (e.finger == fingerId) return true;
  }
  return false;
}

bool InputState::AnyKey(const std::vector<KeyCode>& keys,
                        const std::bitset<KEY_COUNT>& set) const {
  for (KeyCode k : keys) {
    // The bitset's [] does not check its range, so the key is tested first.
    if (Valid(k) && set[Index(k)]) return true;
  }
  return false;
}

int InputState::AxisIndex(std::string_view name) const {
  const int i = _bindings.FindAxis(name);
  // Axis and button lookups share this list, so a name already reported as one is not reported
  // again as the other.
  if (i < 0 && std::find(_reportedUnknown.begin(), _reportedUnknown.end(), name) ==
                   _reportedUnknown.end()) {
    _reportedUnknown.emplace_back(name);
    std::fprintf(stderr, "input: no axis named \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
  }
  return i;
}

int InputState::ButtonIndex(std::string_view name) const {
  const int i = _bindings.FindButton(name);
  if (i < 0 && std::find(_reportedUnknown.begin(), _reportedUnknown.end(), name) ==
                   _reportedUnknown.end()) {
    _reportedUnknown.emplace_back(name);
    std::fprintf(stderr, "input: no button named \"%.*s\"\n", static_cast<int>(name.size()),
                 name.data());
  }
  return i;
}

}  // namespace lurk
