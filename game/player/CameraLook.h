#pragma once
// Turns the look vector the input components write each frame into the body's yaw and the
// head's pitch, smoothed, with pitch limits, an optional yaw window (ladders) and a scripted
// turn that takes over for a moment.
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/MinMaxRange.h"

namespace lurk {

class GameObject;

class CameraLook : public Behaviour {
 public:
  static constexpr float DESKTOP_SMOOTHING = 0.03f;

  bool lockXTransform = false;
  float rotationX = 0;  // yaw of the body, (-180, 180]
  float rotationY = 0;  // pitch of the head, positive looks up
  MinMaxRange lockXTransformRange;
  glm::vec2 lookVector{0, 0};
  // Editor-set.
  float maximumY = 80;
  float minimumY = -80;
  float smoothing = 0.05f;
  float defaultYRotation = 0;
  Handle<GameObject> camTransform;

  float DefaultRotY = 0;

  float MinimumY() const { return minimumY; }
  float MaximumY() const { return maximumY; }
  bool rotationLocked() const { return _lockRot; }

  void UpdateTransformRotations();
  // Takes the yaw from the body's own rotation after something else turned it. The yaw is the
  // body's local one, so a rig placed turned keeps its heading.
  void TakeBodyYaw();
  // Turns the yaw to customY by the fraction `speed` per frame after `delay` seconds; the
  // look vector is ignored meanwhile, and a death ends the turn.
  Routine CustomRotateTo(float customY, float speed, float delay);

  static float FixAngle(float angle);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool _lockRot = false;
  glm::vec2 _smoothedMouse{0, 0};
};

}  // namespace lurk
