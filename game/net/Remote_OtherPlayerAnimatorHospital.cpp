/*
 * Switches the flashlight between carried and loose physics each time the ragdoll flag arrives.
 * Start stores the lamp's parent, which the fall clears, so it must run before the first fall.
 * Each handle is checked separately, so a missing part skips only its own step.
 */
#include "game/net/Remote_OtherPlayerAnimatorHospital.h"

#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace lurk {

void Remote_OtherPlayerAnimatorHospital::Start() {
  Remote_OtherPlayerAnimatorBase::Start();
  if (GameObject* lamp = flashlightTransform.Get(); lamp && lamp->transform().parent())
    _hand = Handle<GameObject>(&lamp->transform().parent()->gameObject());
}

void Remote_OtherPlayerAnimatorHospital::ReceiveSetPlayerRagdollActive(bool ragdollActive) {
  GameObject* lamp = flashlightTransform.Get();
  if (ragdollActive) {
    // Loose before the model falls, so that it drops from where the hand held it.
    if (lamp) lamp->transform().SetParent(nullptr, true);
    if (BoxCollider* c = flashlightCollider.Get()) c->SetEnabled(true);
    if (Rigidbody* body = flashlightBody.Get()) {
      // Must come before the pushes: a kinematic body does not respond to forces.
      body->SetKinematic(false);
      // VelocityChange ignores mass: a drawn value of -1.5 with direction (0, 0, 1) adds 1.5 units
      // of speed along the lamp's own negative Z.
      body->AddRelativeForce(flashlightPushDir * flashlightPushForceRange.GetRandomValueWithRandomSign(),
                             ForceMode::VelocityChange);
      body->AddRelativeTorque(glm::vec3(flashlightStartTorqueRange.GetRandomValueWithRandomSign(),
                                        flashlightStartTorqueRange.GetRandomValueWithRandomSign(),
                                        flashlightStartTorqueRange.GetRandomValueWithRandomSign()),
                              ForceMode::VelocityChange);
    }
    Remote_OtherPlayerAnimatorBase::ReceiveSetPlayerRagdollActive(true);
    return;
  }
  Remote_OtherPlayerAnimatorBase::ReceiveSetPlayerRagdollActive(false);
  if (BoxCollider* c = flashlightCollider.Get()) c->SetEnabled(false);
  if (Rigidbody* body = flashlightBody.Get()) {
    // Cleared so that this fall's motion does not carry into the next.
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
    body->SetKinematic(true);
  }
  if (!lamp) return;
  if (GameObject* hand = _hand.Get()) lamp->transform().SetParent(&hand->transform(), false);
  // Local values, so they follow the re-parenting; without a hand they apply under whatever parent
  // the lamp has.
  lamp->transform().localPosition = defaultFlashlightPos;
  lamp->transform().localRotation = Rotation::Euler(defaultFlashlightRot);
}

}  // namespace lurk
