/*
 * Steers the avatar's right hand through IK. Start seeds a stored target, Update pitches the aim
 * pivot and switches the beam from replicated values, and OnAnimatorIK moves the stored position,
 * rotation and weight part of the way towards the place that Reference picks for the current pose.
 */
#include "game/net/Local_FirstPlayerFlashlightHolder.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/render/Light.h"
#include "game/core/CommonUtils.h"
#include "game/net/HospitalMultiplayerEnemyManager.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"

namespace lurk {

void Local_FirstPlayerFlashlightHolder::Start() {
  const Animator* a = animator.Get();
  // Seeding from the standing place keeps the first IK passes from sweeping the hand in from the
  // zero position.
  if (GameObject* place = flashlightTransform.Get(); place && a) {
    _targetPos = a->transform().InverseTransformPoint(place->transform().position());
    _targetRot = place->transform().rotation();
  }
  _weight = ikWeight;
}

void Local_FirstPlayerFlashlightHolder::Update() {
  if (GameObject* pivot = aimPivot.Get(); pivot && dataReceiver)
    pivot->transform().localRotation = Rotation::Euler(CommonUtils::GetSignedAngle(dataReceiver->yawPlayer1.Value()), 0, 0);
  if (Light* b = beam.Get()) {
    const HospitalMultiplayerEnemyManager* state = lightState.Get();
    b->SetEnabled(state && state->IsLightEnabled.Value());
  }
}

GameObject* Local_FirstPlayerFlashlightHolder::Reference(float& weightOut) const {
  const Remote_OtherPlayerAnimatorBase* other = otherPlayerAnimator.Get();
  if (other && other->Player1IsCrouching) {
    weightOut = ikCrouchingWeight;
    return flashlightCrouchingTransform.Get();
  }
  // Crouching is tested first and wins. Only the y part counts, in either direction and strictly
  // beyond 1, so pure sideways movement keeps the standing place.
  if (other && std::abs(other->Player1MoveDir.y) > 1) {
    weightOut = ikRunningWeight;
    return flashlightRunningTransform.Get();
  }
  weightOut = ikWeight;
  return flashlightTransform.Get();
}

void Local_FirstPlayerFlashlightHolder::OnAnimatorIK(int) {
  Animator* a = animator.Get();
  if (!a) return;
  float target = 0;
  // Reference sets the weight even when its place is missing; the hand then keeps its last target
  // while the weight still blends.
  if (const GameObject* reference = Reference(target)) {
    // Spherical interpolation of a position is a straight one here: the places lie close.
    const glm::vec3 pos = a->transform().InverseTransformPoint(reference->transform().position());
    // The fraction applies per IK pass, not per second: at 0.2 a gap of 1 shrinks to 0.8, then
    // 0.64. The position is blended in the animator's space so the hand does not trail behind a
    // walking avatar; the rotation is blended in world space.
    _targetPos += (pos - _targetPos) * lerpSpeed;
    _targetRot = Rotation::Slerp(_targetRot, reference->transform().rotation(), lerpSpeed);
  }
  _weight += (target - _weight) * lerpSpeed;
  a->SetIKPositionWeight(AvatarIKGoal::RightHand, _weight);
  a->SetIKRotationWeight(AvatarIKGoal::RightHand, _weight);
  a->SetIKPosition(AvatarIKGoal::RightHand, a->transform().TransformPoint(_targetPos));
  a->SetIKRotation(AvatarIKGoal::RightHand, _targetRot);
}

}  // namespace lurk
