#pragma once
// Holds a window to a target frame rate: after each presented frame, how long to wait so that
// frames start one period apart. A frame that ran late starts the schedule again from now
// instead of rushing the next ones.
#include <chrono>

namespace lurk {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // 0 or below: no limit.
  void SetTargetFrameRate(int framesPerSecond);
  int targetFrameRate() const { return _target; }
  // The time to wait after a frame ends at `now`; call once per frame.
  Clock::duration FrameEnded(Clock::time_point now);
  // Waits as FrameEnded says.
  void Pace();

 private:
  int _target = 0;
  Clock::time_point _next{};
  bool _started = false;
};

}  // namespace lurk
