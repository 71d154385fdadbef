/*
 * Feeds the shared InputState once a frame and passes the game's cursor and rumble wishes back to
 * the devices. OnFrameStart applies devices first, then the timeline, then posted events, and
 * finishes the axes after all of them. While replaying, the timeline still feeds the state, but
 * device input other than quit and posted events do not reach it.
 */
#include "engine/input/InputSystem.h"

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEventPump.h"

namespace lurk {

namespace {
// One list for the whole program, created on first use, so Post needs no InputSystem object.
std::vector<InputEvent>& PostedEvents() {
  static std::vector<InputEvent> events;
  return events;
}
}  // namespace

void InputSystem::Post(InputEvent event) { PostedEvents().push_back(std::move(event)); }

InputSystem::InputSystem(bool useSdl) {
  if (useSdl) _pump = std::make_unique<SdlEventPump>();
}

InputSystem::~InputSystem() = default;

void InputSystem::SetMouseActsAsTouch(bool value) { Input::state().SetMouseActsAsTouch(value); }

void InputSystem::SetTimeline(InputTimeline timeline) { _timeline = std::move(timeline); }

bool InputSystem::LoadTimeline(const std::string& path, std::string& error) {
  return InputTimeline::Load(path, Input::state().bindings(), _timeline, error);
}

void InputSystem::OnFrameStart() {
  InputState& state = Input::state();
  // Timeline times count real seconds, so a script can still unpause a game whose time
  // scale is 0.
  _clock += Time::unscaledDeltaTime();
  state.BeginFrame();
  if (_recording) state.RecordInto(&_frameEvents);
  if (_pump && _replaying) {
    // The devices are still polled, into a state that is thrown away, so that a quit request gets
    // through.
    InputState devices;
    _pump->Poll(devices);
    if (devices.quitRequested()) {
      InputEvent quit;
      quit.type = InputEvent::Type::Quit;
      state.Apply(quit);
    }
  } else if (_pump) {
    _pump->Poll(state);
  }
  _timeline.Feed(Time::frameCount(), _clock, state);
  std::vector<InputEvent> posted;
  // The list is emptied even when replaying, so dropped events cannot pile up and arrive later.
  posted.swap(PostedEvents());
  if (!_replaying)
    for (const InputEvent& event : posted) state.Apply(event);
  state.FinishEvents(Time::unscaledDeltaTime());
  if (_recording) {
    state.RecordInto(nullptr);
    for (InputEvent& event : _frameEvents) _recording->push_back({Time::frameCount(), std::move(event)});
    _frameEvents.clear();
  }
  // The quit flag stays set in later frames, so _quitForwarded limits this to one request; without
  // an engine it is tried again next frame.
  if (state.quitRequested() && !_quitForwarded && Engine::Exists()) {
    _quitForwarded = true;
    Engine::Current().RequestQuit(0);
  }
}

void InputSystem::OnRender() {
  if (_pump) _pump->ApplyCursor(Input::state());
  if (_pump) _pump->ApplyRumble(Input::state());
}

}  // namespace lurk
