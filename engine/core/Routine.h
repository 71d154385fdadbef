#pragma once
// Routines: sequences over time written as C++ coroutines and owned by a Behaviour.
//
//   Routine Blink() {
//     for (;;) { light->enabled = !light->enabled; co_await Seconds(0.5f); }
//   }
//   StartRoutine(Blink());
//
// A routine runs at once until its first wait. Waits: Seconds(t) (game time), NextFrame(),
// Until(pred), While(pred) (tested once per frame, from the next frame on), NextFixedStep(),
// EndOfFrame(), Finished(handle), and co_await of another Routine, which runs it nested: the
// caller goes on the moment the nested routine ends. Frame waits resume after Update.
#include <cstdint>
#include <exception>
#include <functional>

#include "engine/core/Coroutine.h"

namespace lurk {

struct RoutineRecord;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    coro::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    RoutineRecord* record = nullptr;
    coro::coroutine_handle<> parent;  // the routine awaiting this one, when nested
  };

  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it nested inside the caller.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  coro::coroutine_handle<> await_suspend(Handle caller) noexcept;
  void await_resume() const noexcept {}

  // Hands the coroutine frame over (to the scheduler).
  Handle Release() {
    Handle h = _handle;
    _handle = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle;
};

// Identifies a started routine; empty when nothing was started.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, Frame, Seconds, Until, FixedStep, EndOfFrame };

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter Seconds(float seconds);
WaitAwaiter NextFrame();
WaitAwaiter Until(std::function<bool()> condition);
WaitAwaiter While(std::function<bool()> condition);
WaitAwaiter NextFixedStep();
WaitAwaiter EndOfFrame();
WaitAwaiter Finished(RoutineHandle routine);

}  // namespace lurk
