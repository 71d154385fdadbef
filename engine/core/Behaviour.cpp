/*
 * Keeps the enabled flag in the behaviour itself and hands the rest to the current Engine, which
 * runs the routines and the delayed calls by name.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace lurk {

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  // If the behaviour is destroyed or not yet awake, or its object is not live, only the flag
  // changes and the engine is not told.
  if (!IsAlive() || !_awake || !gameObject()._wasLive) return;
  if (value) Engine::Current().MakeLive(*this);
  else Engine::Current().MakeNotLive(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!IsAlive() || !gameObject()._wasLive) {
    Log::Warning("StartRoutine refused: \"" + gameObject().name + "\" is inactive");
    return {};
  }
  return Engine::Current().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle& routine) {
  if (routine) Engine::Current().StopRoutine(routine.id);
  // The caller's handle is emptied, so stopping it again does nothing.
  routine = {};
}

void Behaviour::StopAllRoutines() { Engine::Current().StopRoutinesOf(*this); }

bool Behaviour::IsRunning(RoutineHandle routine) const {
  return routine && Engine::Current().IsRunning(routine.id);
}

void Behaviour::Invoke(const std::string& method, float delay) {
  Engine::Current().AddInvoke(*this, method, delay, -1);
}

void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  // -1 means no repetition, so a rate of zero or less gives a single call, as Invoke does.
  Engine::Current().AddInvoke(*this, method, delay, repeatRate > 0 ? repeatRate : -1);
}

// A null name in the overload below cancels the calls of every method.
void Behaviour::CancelInvoke(const std::string& method) { Engine::Current().CancelInvokes(*this, &method); }
void Behaviour::CancelInvoke() { Engine::Current().CancelInvokes(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const { return Engine::Current().HasInvoke(*this, method); }

}  // namespace lurk
