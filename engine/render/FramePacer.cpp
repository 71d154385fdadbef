/*
 * Keeps a schedule of due times one period apart and sleeps off what is left before the next one.
 */
#include "engine/render/FramePacer.h"

#include <thread>

namespace lurk {

void FramePacer::SetTargetFrameRate(int framesPerSecond) {
  if (framesPerSecond == _target) return;
  _target = framesPerSecond;
  _started = false;
}

FramePacer::Clock::duration FramePacer::FrameEnded(Clock::time_point now) {
  if (_target <= 0) return Clock::duration::zero();
  auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / _target));
  // With a 20 ms period and 100 ms due, ending at 90 waits 10; at 115 there is no wait and 120 is
  // due next; past 120 the schedule restarts.
  if (!_started || now > _next + period) {
    _started = true;
    _next = now + period;
    return Clock::duration::zero();
  }
  Clock::duration wait = _next > now ? _next - now : Clock::duration::zero();
  _next += period;
  return wait;
}

void FramePacer::Pace() {
  Clock::duration wait = FrameEnded(Clock::now());
  if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace lurk
