#include "engine/anim/AnimationSystem.h"

#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"

namespace lurk {
namespace {

// Event handlers may create or destroy animated objects: step a snapshot, by handle.
template <class T>
void StepAll(const std::vector<T*>& all, float deltaTime) {
  std::vector<Handle<T>> snapshot(all.begin(), all.end());
  for (Handle<T>& h : snapshot)
    if (T* a = h.Get(); a && a->isActiveAndEnabled()) a->Evaluate(deltaTime);
}

}  // namespace

void AnimationSystem::OnAnimate(float deltaTime) {
  StepAll(Animator::All(), deltaTime);
  StepAll(Animation::All(), deltaTime);
}

}  // namespace lurk
