#include "engine/anim/AnimationEvent.h"

#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace lurk {

int SendAnimationEvent(GameObject& target, const AnimationEvent& event) {
  const ComponentRegistry& registry = ComponentRegistry::Global();
  int called = 0;
  target.ForEachLiveBehaviour([&](Behaviour& b) {
    if (registry.CallMethod(b, event.function, event.argument)) ++called;
  });
  if (called == 0) {
    // Once per name: a clip stepping every frame would otherwise flood the log.
    static std::set<std::string> reported;
    if (reported.insert(event.function).second)
      Log::Warning("animation event \"" + event.function + "\" on \"" + target.name +
                   "\" has no receiver among its enabled behaviours");
  }
  return called;
}

}  // namespace lurk
