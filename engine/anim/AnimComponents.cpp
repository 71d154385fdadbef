/*
 * Ties the names used in scene data to members of Animator and Animation, through one registry
 * entry per component that lists its fields and a method.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCodecs.h"
#include "engine/anim/Animator.h"

namespace lurk {

void RegisterAnimComponents(ComponentRegistry& registry) {
  registry.Add<Animator>("Animator", [](FieldSet<Animator>& f) {
    f.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
    f.Field("leftFootChain", &Animator::leftFootChain).Field("rightFootChain", &Animator::rightFootChain);
    f.Field("leftHandChain", &Animator::leftHandChain).Field("rightHandChain", &Animator::rightHandChain);
    f.Method("Rebind", &Animator::Rebind);
  });
  registry.Add<Animation>("Animation", [](FieldSet<Animation>& f) {
    f.Field("clip", &Animation::clip).Field("clips", &Animation::clips);
    f.Field("playAutomatically", &Animation::playAutomatically).Field("speed", &Animation::speed);
    // Stop has two overloads; the cast picks the one without arguments, since the bare address
    // would be ambiguous.
    f.Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
  });
}

}  // namespace lurk
