/*
 * Twists the pelvis by a smoothed angle and a second bone by its negative, following one player's
 * movement direction. Start makes the two bone controllers, and LateUpdate does nothing while
 * either is missing.
 */
#include "game/net/Remote_SecondPlayerStrafeController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BoneController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "game/core/CommonUtils.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"

namespace lurk {

float Remote_SecondPlayerStrafeController::TwistTarget(float sideways, float forward) {
  // Forward 0 counts as walking forward, as does a value that is not measurable. Sideways 1 gives
  // 1 with forward 0, and -1 with forward -0.5.
  const float forwardSign = (CommonUtils::IsMeasurable(forward) ? forward : 0) >= 0 ? 1.0f : -1.0f;
  return sideways * forwardSign;
}

void Remote_SecondPlayerStrafeController::Start() {
  GameObject* pelvis = pelvisRoot.Get();
  GameObject* opposite = oppositeRoot.Get();
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF || !pelvis || !opposite) return;
  // The animation finds its bones by path: bind it before the controllers change them.
  if (Animator* animation = GetComponent<Animator>()) animation->Bind();
  _pelvis = &CreateBoneController(pelvis->transform());
  _opposite = &CreateBoneController(opposite->transform());
}

void Remote_SecondPlayerStrafeController::LateUpdate() {
  const Remote_OtherPlayerAnimatorBase* animator = otherPlayerAnimator.Get();
  if (!_pelvis || !_opposite || !animator) return;
  const glm::vec2 dir = survivor ? animator->Player1MoveDir : animator->Player2MoveDir;
  // Closes a fixed part of the gap each frame: at 0.15 with target 1, _rot goes 0, 0.15, 0.2775,
  // which at scale 40 is 6 and then 11.1 degrees.
  _rot += lerpSpeed * (TwistTarget(dir.x, dir.y) - _rot);
  const float y = scale * _rot;
  _pelvis->localRotation = Rotation::Euler(0, y, 0);
  _opposite->localRotation = Rotation::Euler(0, -y, 0);
}

}  // namespace lurk
