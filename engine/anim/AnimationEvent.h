#pragma once
// An event at a marked time of a clip: it calls a named method, with an optional argument, on
// the behaviours of the animated object that registered that method.
#include <string>

#include "engine/core/ComponentRegistry.h"

namespace lurk {

class GameObject;

struct AnimationEvent {
  float time = 0;
  std::string function;
  MethodArg argument;
};

// Calls the event's method on every live behaviour of `target` that has it registered.
// Returns how many were called (a missing receiver is logged once per method name).
int SendAnimationEvent(GameObject& target, const AnimationEvent& event);

}  // namespace lurk
