#pragma once
// The hospital's survivor avatar also drops its flashlight when the survivor falls: the lamp
// leaves the hand as a loose body, pushed and spun, and is back in the hand, where it was,
// when the survivor gets up.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/core/MinMaxRange.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"

namespace lurk {

class BoxCollider;
class Rigidbody;
class Transform;

class Remote_OtherPlayerAnimatorHospital : public Remote_OtherPlayerAnimatorBase {
 public:
  // Editor-set.
  Handle<BoxCollider> flashlightCollider;
  Handle<Rigidbody> flashlightBody;
  Handle<GameObject> flashlightTransform;
  glm::vec3 defaultFlashlightPos{0};
  glm::vec3 defaultFlashlightRot{0};  // Euler degrees
  glm::vec3 flashlightPushDir{0, 0, 1};
  MinMaxRange flashlightPushForceRange{1, 2};
  MinMaxRange flashlightStartTorqueRange{2, 5};

  void Start() override;

 protected:
  void ReceiveSetPlayerRagdollActive(bool ragdollActive) override;

 private:
  // The hand the flashlight is put back into (it falls free of the hand, so that the fallen
  // model's pose does not drag the loose body along).
  Handle<GameObject> _hand;
};

}  // namespace lurk
