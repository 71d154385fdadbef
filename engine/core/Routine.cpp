/*
 * Chains nested coroutines and notes in the shared RoutineRecord what the innermost one waits for.
 * Awaiting a Routine passes the record down and makes the nested routine the leaf; its end gives
 * leaf and control back to the parent, or marks the record done at the outermost level. The wait
 * functions only build awaiters, and the record is filled when one is awaited.
 */
#include "engine/core/Routine.h"

#include "engine/core/Engine.h"
#include "engine/core/RoutineRecord.h"
#include "engine/core/Time.h"

namespace lurk {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The old frame is destroyed before its handle is overwritten, and the source is emptied so
    // that one owner destroys each frame.
    if (_handle) _handle.destroy();
    _handle = other._handle;
    other._handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

coro::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
  RoutineRecord* record = caller.promise().record;
  _handle.promise().record = record;
  _handle.promise().parent = caller;
  if (record) record->leaf = _handle;
  return _handle;  // run the nested routine now
}

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.parent) {
    if (p.record) p.record->leaf = p.parent;
    return p.parent;  // the awaiting routine goes on at once
  }
  if (p.record) p.record->done = true;
  // With no parent, control returns to whoever resumed the routine.
  return coro::noop_coroutine();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineRecord* r = h.promise().record;
  if (!r) return;
  r->wait = kind;
  r->frame = Time::frameCount();
  r->fixedStep = Engine::Current().fixedStepCount();
  r->resumeAt = Time::timeAsDouble() + seconds;
  r->predicate = std::move(predicate);
}

WaitAwaiter Seconds(float seconds) { return {WaitKind::Seconds, seconds < 0 ? 0.0 : seconds, {}}; }
WaitAwaiter NextFrame() { return {WaitKind::Frame, 0, {}}; }
WaitAwaiter Until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }
WaitAwaiter While(std::function<bool()> condition) {
  // Waiting while something holds is waiting until its negation holds.
  return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}
WaitAwaiter NextFixedStep() { return {WaitKind::FixedStep, 0, {}}; }
WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
WaitAwaiter Finished(RoutineHandle routine) {
  return Until([routine] { return !Engine::Current().IsRunning(routine.id); });
}

}  // namespace lurk
