#pragma once
// A library module's hook into the frame. Each phase is called in the frame order:
// frame start (input) -> fixed steps (FixedUpdate, then OnPhysicsStep) -> Update -> routines
// -> OnAnimate -> LateUpdate -> OnAudio -> OnRender -> end-of-frame routines -> destruction.
// Systems of one phase run by ascending `order`, then in the order they were added.

namespace lurk {

class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFrameStart() {}
  virtual void OnPhysicsStep(float /*fixedDeltaTime*/) {}
  virtual void OnAnimate(float /*deltaTime*/) {}
  virtual void OnAudio(float /*deltaTime*/) {}
  virtual void OnRender() {}
  // Before the objects of a scene are destroyed because another scene replaces it.
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
};

}  // namespace lurk
