/*
 * Drains the SDL event queue into an InputState and carries the state's cursor and rumble settings
 * back to SDL. Poll turns each SDL event into the engine's InputEvent, flipping y to point up and
 * mapping keys, buttons and fingers to the engine's own numbers. Controllers are opened and closed
 * as their events arrive in the same loop. ApplyCursor and ApplyRumble remember what they last
 * sent and call SDL only when the state differs from it.
 */
#include "engine/input/SdlEventPump.h"

#include <SDL.h>

#include <cstdio>

namespace lurk {
namespace {

// SDL numbers the letters, the digits 1 to 9 and F1 to F12 in unbroken runs, as KeyCode does, so
// an offset is enough: D is 3 past A in both. Zero comes after 9 in SDL but before 1 in KeyCode,
// so it has its own case.
KeyCode FromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
  }
  switch (code) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    // Both Enter keys share one code, so the game cannot tell them apart.
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    // None marks a key the engine has no code for; Poll drops its event.
    default: return KeyCode::None;
  }
}

// Maps by SDL's button constants. Buttons outside this list give None, and Poll ignores them.
KeyCode FromControllerButton(std::uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::PadA;
    case SDL_CONTROLLER_BUTTON_B: return KeyCode::PadB;
    case SDL_CONTROLLER_BUTTON_X: return KeyCode::PadX;
    case SDL_CONTROLLER_BUTTON_Y: return KeyCode::PadY;
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::PadBack;
    case SDL_CONTROLLER_BUTTON_GUIDE: return KeyCode::PadGuide;
    case SDL_CONTROLLER_BUTTON_START: return KeyCode::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return KeyCode::PadLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return KeyCode::PadRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::PadRight;
    default: return KeyCode::None;
  }
}

// A trigger counts as pressed past half way.
constexpr int TRIGGER_PRESSED = 16384;

// SDL numbers buttons left 1, middle 2, right 3; the game's order is left, right, middle.
int FromSdlButton(std::uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // Extra buttons move down by one: 4 becomes 3 and 7 becomes 6. From 8 up the result is -1,
    // which Poll skips, as it would not fit the mouse keys.
    default: return button <= MOUSE_BUTTON_COUNT ? button - 1 : -1;
  }
}

}  // namespace

// Starts just those SDL subsystems that are not running yet and notes which ones, so that the
// destructor shuts down no part another owner started. If events cannot be started it returns
// before _ok is set, and Poll and ApplyCursor then do nothing.
SdlEventPump::SdlEventPump() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "input: SDL events unavailable: %s\n", SDL_GetError());
      return;
    }
    _startedEvents = true;
  }
  // Controllers are a wish: without them the keyboard, mouse and touches still work.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) _startedControllers = true;
    else std::fprintf(stderr, "input: SDL game controllers unavailable: %s\n", SDL_GetError());
  }
  // Touches arrive as touches; the copies SDL would make of them as mouse events are
  // skipped below, so the same finger is never counted twice.
  _ok = true;
}

// Controllers are closed first, while their subsystem is still running; the subsystems then stop
// in the reverse order of their start.
SdlEventPump::~SdlEventPump() {
  for (const Controller& c : _controllers) SDL_GameControllerClose(static_cast<SDL_GameController*>(c.handle));
  if (_startedControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (_startedEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlEventPump::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // The device index is a position in the current list and can change as devices come and go. The
  // instance id stays with a device while it is connected, so that is what is stored and compared.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const Controller& c : _controllers)
    if (c.instanceId == id) return;
  SDL_GameController* handle = SDL_GameControllerOpen(deviceIndex);
  if (!handle) {
    std::fprintf(stderr, "input: cannot open game controller %d: %s\n", deviceIndex, SDL_GetError());
    return;
  }
  _controllers.push_back({id, handle});
}

// Takes the instance id, not a device index. Pad keys and sticks are shared by all controllers, so
// they are reset just when none is left.
void SdlEventPump::CloseController(std::int32_t instanceId, InputState& state) {
  for (auto it = _controllers.begin(); it != _controllers.end(); ++it) {
    if (it->instanceId != instanceId) continue;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->handle));
    _controllers.erase(it);
    // The erase has invalidated the iterator, so the loop must stop here; ids are unique in the
    // list anyway.
    break;
  }
  if (!_controllers.empty()) return;
  // The last one gone: nothing it held stays pressed, no stick stays pushed.
  for (int k = static_cast<int>(KeyCode::PadA); k < KEY_COUNT; ++k) {
    // A release is sent for held keys only. It goes through Apply like a real one, so the game
    // sees an ordinary key up.
    if (!state.GetKey(static_cast<KeyCode>(k))) continue;
    InputEvent up;
    up.type = InputEvent::Type::KeyUp;
    up.key = static_cast<KeyCode>(k);
    state.Apply(up);
  }
  for (int axis = 0; axis < PAD_STICK_AXES; ++axis) {
    InputEvent centre;
    centre.type = InputEvent::Type::PadAxis;
    centre.finger = axis;
    state.Apply(centre);
  }
}

void SdlEventPump::ApplyRumble(const InputState& state) {
  const InputState::Rumble& r = state.rumble();
  // The serial marks a rumble request. An unchanged one was already sent, and sending it again
  // would restart its duration. A controller opened later does not get a request that has already
  // gone out.
  if (r.serial == _rumbleSerial) return;
  _rumbleSerial = r.serial;
  // SDL takes motor strength as 0 to 65535, so 0.5 becomes 32767. The value has to lie within 0 to
  // 1 to fit a Uint16.
  const auto strength = [](float v) { return static_cast<Uint16>(v * 65535.0f); };
  for (const Controller& c : _controllers)
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(c.handle), strength(r.low), strength(r.high),
                             static_cast<Uint32>(r.milliseconds));
}

// Gives SDL's large finger ids small stable numbers. A known finger keeps its number; a new one
// gets the lowest free number if `create` is set, and -1 otherwise. With 0 and 1 down, lifting 0
// makes 0 the number of the next finger.
int SdlEventPump::FingerId(std::int64_t sdlFinger, const InputState& state, bool create) {
  const auto it = _fingers.find(sdlFinger);
  if (it != _fingers.end()) return it->second;
  if (!create) return -1;
  int id = 0;
  for (bool taken = true; taken; ) {
    // A number is free only if neither the state nor this map uses it. The state is asked as well
    // because a scripted timeline can hold a finger down that the pump knows nothing about.
    taken = state.IsFingerDown(id);
    for (const auto& entry : _fingers) taken = taken || entry.second == id;
    if (taken) ++id;
  }
  _fingers.emplace(sdlFinger, id);
  return id;
}

// Empties the whole queue in one call. In the switch, `break` leads to the Apply at the bottom,
// while `continue` moves on to the next event, either because this one is ignored or because it
// was applied on the spot.
void SdlEventPump::Poll(InputState& state) {
  if (!_ok) return;
  using T = InputEvent::Type;
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl) != 0) {
    InputEvent e;
    // Read again for each event, since a resize applied earlier in this loop changes it. It serves
    // to flip y: at height 720, SDL's y of 100 becomes 620.
    const float height = static_cast<float>(state.screenSize().y);
    switch (sdl.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        e.type = T::Quit;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        e.type = T::Pause;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        e.type = T::Resume;
        break;
      case SDL_WINDOWEVENT: {
        // Kept for ApplyCursor, which needs the window to confine the mouse to it.
        _windowId = sdl.window.windowID;
        if (SDL_Window* window = SDL_GetWindowFromID(_windowId)) {
          // As an event, so that a recorded run keeps the size the game laid itself out for.
          InputEvent size;
          size.type = T::Resize;
          int w = 0, h = 0;
          SDL_GetWindowSize(window, &w, &h);
          size.x = static_cast<float>(w);
          size.y = static_cast<float>(h);
          // Applied before the event itself, and just when the size is real and differs from the
          // state's. A window event of any kind can thus bring the state up to date.
          if (w > 0 && h > 0 && (w != state.screenSize().x || h != state.screenSize().y)) state.Apply(size);
        }
        switch (sdl.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            e.type = T::Pause;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            e.type = T::Resume;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            e.type = T::Resize;
            e.x = static_cast<float>(sdl.window.data1);
            e.y = static_cast<float>(sdl.window.data2);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            e.type = T::Quit;
            break;
          default:
            // Other window events have nothing more to say than the size checked above.
            continue;
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key makes SDL send repeated key downs; skipping them leaves one press and one
        // release.
        if (sdl.key.repeat != 0) continue;
        e.type = sdl.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
        e.key = FromScancode(sdl.key.keysym.scancode);
        if (e.key == KeyCode::None) continue;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (sdl.button.which == SDL_TOUCH_MOUSEID) continue;
        const int button = FromSdlButton(sdl.button.button);
        if (button < 0) continue;
        // The pointer is where the click happened, before the button changes.
        InputEvent to;
        to.type = T::MouseTo;
        to.x = static_cast<float>(sdl.button.x);
        to.y = height - static_cast<float>(sdl.button.y);
        if (to.x != state.mousePosition().x || to.y != state.mousePosition().y) {
          state.Apply(to);
        }
        e.type = sdl.type == SDL_MOUSEBUTTONDOWN ? T::KeyDown : T::KeyUp;
        e.key = MouseButtonKey(button);
        break;
      }
      case SDL_MOUSEMOTION:
        if (sdl.motion.which == SDL_TOUCH_MOUSEID) continue;
        e.type = T::MouseMotion;
        e.x = static_cast<float>(sdl.motion.x);
        e.y = height - static_cast<float>(sdl.motion.y);
        e.dx = static_cast<float>(sdl.motion.xrel);
        // SDL counts downward movement as positive, so a yrel of -5, a move up, becomes a dy of 5.
        e.dy = -static_cast<float>(sdl.motion.yrel);
        break;
      case SDL_MOUSEWHEEL:
        if (sdl.wheel.which == SDL_TOUCH_MOUSEID) continue;
        e.type = T::MouseWheel;
        // With flipped scrolling SDL reports the opposite sign; turning it back gives the same
        // meaning on every setup.
        e.y = static_cast<float>(sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y
                                                                               : sdl.wheel.y);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        // `which` is a device index in this event but an instance id in the removal below, hence
        // the different parameters of the two methods.
        OpenController(sdl.cdevice.which);
        continue;
      case SDL_CONTROLLERDEVICEREMOVED:
        CloseController(sdl.cdevice.which, state);
        continue;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        e.type = sdl.type == SDL_CONTROLLERBUTTONDOWN ? T::KeyDown : T::KeyUp;
        e.key = FromControllerButton(sdl.cbutton.button);
        if (e.key == KeyCode::None) continue;
        break;
      case SDL_CONTROLLERAXISMOTION: {
        // Scales the axis so that 32767 becomes 1. The y axes are negated below because SDL counts
        // down as positive.
        const float v = static_cast<float>(sdl.caxis.value) / 32767.0f;
        switch (sdl.caxis.axis) {
          case SDL_CONTROLLER_AXIS_LEFTX: e.finger = static_cast<int>(PadStick::LeftX); e.value = v; break;
          case SDL_CONTROLLER_AXIS_LEFTY: e.finger = static_cast<int>(PadStick::LeftY); e.value = -v; break;
          case SDL_CONTROLLER_AXIS_RIGHTX: e.finger = static_cast<int>(PadStick::RightX); e.value = v; break;
          case SDL_CONTROLLER_AXIS_RIGHTY: e.finger = static_cast<int>(PadStick::RightY); e.value = -v; break;
          case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            const KeyCode trigger = sdl.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? KeyCode::PadLeftTrigger
                                                                                     : KeyCode::PadRightTrigger;
            const bool pressed = sdl.caxis.value >= TRIGGER_PRESSED;
            // A trigger sends an event for every small movement. Comparing with the state lets
            // through just the crossing of the threshold, so 15000, 17000, 20000 gives a single
            // press, at 17000.
            if (pressed == state.GetKey(trigger)) continue;
            e.type = pressed ? T::KeyDown : T::KeyUp;
            e.key = trigger;
            // Applied here because the code after this inner switch would turn the event into a
            // stick movement.
            state.Apply(e);
            continue;
          }
          default: continue;
        }
        e.type = T::PadAxis;
        break;
      }
      case SDL_TEXTINPUT:
        e.type = T::Text;
        e.text = sdl.text.text;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const bool down = sdl.type == SDL_FINGERDOWN;
        // Only a touch down may create a number. A movement or lift of a finger that was not seen
        // going down gets -1 and is dropped.
        const int finger = FingerId(sdl.tfinger.fingerId, state, down);
        if (finger < 0) continue;
        e.type = down ? T::TouchDown : sdl.type == SDL_FINGERUP ? T::TouchUp : T::TouchMove;
        e.finger = finger;
        // SDL gives touch positions as fractions of the window from the top left. On 1280 by 720,
        // the point (0.25, 0.25) becomes (320, 540).
        e.x = sdl.tfinger.x * static_cast<float>(state.screenSize().x);
        e.y = (1.0f - sdl.tfinger.y) * height;
        // Frees the number for a later finger. The lookup above must come first; the event already
        // holds its own copy.
        if (sdl.type == SDL_FINGERUP) _fingers.erase(sdl.tfinger.fingerId);
        break;
      }
      default:
        continue;
    }
    state.Apply(e);
  }
}

// Compares the wanted cursor with the last one applied, so it can be called every frame and
// reaches SDL on a change only.
void SdlEventPump::ApplyCursor(const InputState& state) {
  if (!_ok) return;
  if (state.cursorLockState != _appliedLock) {
    _appliedLock = state.cursorLockState;
    // Both settings are written on each change, so going from Confined to Locked also lifts the
    // window grab. Relative mode applies to the whole program, while the grab belongs to one
    // window and needs it looked up.
    SDL_SetRelativeMouseMode(_appliedLock == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    if (SDL_Window* window = SDL_GetWindowFromID(_windowId)) {
      SDL_SetWindowGrab(window, _appliedLock == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
  }
  if (state.cursorVisible != _appliedVisible) {
    _appliedVisible = state.cursorVisible;
    SDL_ShowCursor(_appliedVisible ? SDL_ENABLE : SDL_DISABLE);
  }
}

}  // namespace lurk
