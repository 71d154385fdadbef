#pragma once
// Fills Input's state at the start of every frame: from the SDL event queue when the program
// has a window, and from a scripted timeline when one is given (both may run together).
// A quit request (window closed, or `quit` in the timeline) asks the engine to stop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputTimeline.h"

namespace lurk {

class SdlEventPump;

// One event of a recorded run and the frame it arrived in.
struct RecordedInput {
  std::int64_t frame = 0;
  InputEvent event;
};

class InputSystem : public EngineSystem {
 public:
  // Headless runs pass useSdl = false: no SDL call is made at all.
  explicit InputSystem(bool useSdl);
  ~InputSystem() override;

  // Handheld play on a desktop (`--device handheld`): the mouse is finger 0.
  void SetMouseActsAsTouch(bool value);
  void SetTimeline(InputTimeline timeline);
  // `--input FILE`: false with "file:line: reason" in `error`, the current timeline kept.
  bool LoadTimeline(const std::string& path, std::string& error);
  bool timelineFinished() const { return _timeline.finished(); }
  // Keeps every event the game receives from here on (devices, the timeline, posted events) in
  // `into`, by frame; null stops.
  void Record(std::vector<RecordedInput>* into) { _recording = into; }
  // Playing a recorded run: the timeline alone feeds the game. The devices are still read, but
  // only a quit (the window closed) gets through; posted events are dropped, the recording
  // already holds them.
  void SetReplaying(bool value) { _replaying = value; }

  // Events a program source (a bot playing the game) sends during a frame; they arrive at the
  // start of the next frame, after the devices and the timeline, as a person's input would.
  static void Post(InputEvent event);

  void OnFrameStart() override;
  // Applies this frame's cursor lock and visibility to the window.
  void OnRender() override;

 private:
  std::unique_ptr<SdlEventPump> _pump;
  InputTimeline _timeline;
  std::vector<RecordedInput>* _recording = nullptr;
  std::vector<InputEvent> _frameEvents;
  bool _replaying = false;
  double _clock = 0;  // seconds of unscaled time, summed like the engine's clock
  bool _quitForwarded = false;
};

}  // namespace lurk
