#pragma once
// The animation phase of every frame (after Update and routines, before LateUpdate): steps
// every enabled Animator and Animation on an active object by the frame's game time.
#include "engine/core/EngineSystem.h"

namespace lurk {

class AnimationSystem : public EngineSystem {
 public:
  void OnAnimate(float deltaTime) override;
};

}  // namespace lurk
