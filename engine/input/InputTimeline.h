#pragma once
// A scripted input source: a readable text file of input events by game time or frame,
// fed into InputState exactly like real devices, so tests and bots play the real path.
//
//   # comments start with '#'; names with spaces are quoted
//   at 1.5 key down W              frame 30 key up W
//   at 2 mouse move 10 -4          (movement in pixels, y up)
//   at 2 mouse position 640 360    at 2 mouse down 0    at 2.1 mouse up 0
//   at 2 mouse wheel 1
//   at 2 mouse motion 640 360 5 -2 (a device's report: new position, then the movement)
//   at 2 button down Run           at 2.5 button up Run
//   at 3 axis Horizontal 0.5       at 3 axis "Mouse X" 2   (held until set again)
//   at 4 touch down 0 100 200      at 4.2 touch move 0 120 200
//   at 4.5 touch up 0              at 4.5 touch cancel 0
//   at 4.6 key down PadA           at 4.6 pad LeftY 0.8  (a controller: buttons are keys;
//                                  sticks LeftX, LeftY, RightX, RightY, y up, held until set)
//   at 5 text "hello"              at 5 resize 800 600
//   at 5 pause                     at 6 resume
//   at 7 quit
//
// "at T" fires in the first frame whose clock (real seconds since the start, whatever the
// time scale) has reached T; "frame N" in the engine's frame N (the first frame is 1, so
// frame 0 and frame 1 both fire in it). Events due in the same frame apply in file order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputBindings.h"
#include "engine/input/InputEvent.h"

namespace lurk {

class InputState;

struct TimedInputEvent {
  bool byFrame = false;
  double time = 0;
  std::int64_t frame = 0;
  int line = 0;
  InputEvent event;
};

class InputTimeline {
 public:
  // On failure `error` reads "file:line: what is wrong" and `out` is left as it was. Load
  // also refuses a folder and a file without a single event ("file: what is wrong").
  static bool Parse(std::string_view text, std::string_view fileName,
                    const InputBindings& bindings, InputTimeline& out, std::string& error);
  static bool Load(const std::string& path, const InputBindings& bindings, InputTimeline& out,
                   std::string& error);

  // The event as the words of a timeline line after "at T" / "frame N"; Parse reads it back
  // to the same event, floats exactly.
  static std::string FormatEvent(const InputEvent& event);

  // Applies every event due by this frame; returns how many.
  int Feed(std::int64_t frame, double time, InputState& state);
  bool finished() const;
  const std::vector<TimedInputEvent>& events() const { return _events; }

 private:
  std::vector<TimedInputEvent> _events;  // file order
  std::vector<std::size_t> _byTime;      // indices sorted by time, then file order
  std::vector<std::size_t> _byFrame;     // indices sorted by frame, then file order
  std::size_t _nextTime = 0;
  std::size_t _nextFrame = 0;
};

}  // namespace lurk
