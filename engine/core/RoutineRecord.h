#pragma once
// Scheduler bookkeeping for one started routine (internal to engine/core).
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace lurk {

class Behaviour;

struct RoutineRecord {
  std::uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::weak_ptr<char> ownerLife;
  Routine::Handle root;
  coro::coroutine_handle<> leaf;  // innermost running routine of a nested chain
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  std::int64_t frame = 0;      // frame in which the wait began
  std::int64_t fixedStep = 0;  // fixed step count when the wait began
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;
  bool running = false;
};

}  // namespace lurk
