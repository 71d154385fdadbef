#pragma once
// Lets at most a number of events through each minute and counts the rest, for logs that
// outside input can make long (refusals): the next event let through learns how many were
// held back. Not thread-safe by itself.
#include <chrono>
#include <cstdint>

namespace lurk {

class MinuteRateLimit {
 public:
  explicit MinuteRateLimit(int perMinute) : _perMinute(perMinute) {}

  // True when this event may go through; `heldBack` is then the count held back before it.
  bool Allow(uint64_t& heldBack) {
    auto now = std::chrono::steady_clock::now();
    if (now - _windowStart >= std::chrono::minutes(1)) {
      _windowStart = now;
      _inWindow = 0;
    }
    if (_inWindow >= _perMinute) {
      ++_heldBack;
      return false;
    }
    ++_inWindow;
    heldBack = _heldBack;
    _heldBack = 0;
    return true;
  }

 private:
  int _perMinute;
  std::chrono::steady_clock::time_point _windowStart;
  int _inWindow = 0;
  uint64_t _heldBack = 0;
};

}  // namespace lurk
