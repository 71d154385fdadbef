/*
 * Pitches an avatar's bones by the look angle received from the other player. Start binds the
 * animation, makes the bone controllers and subscribes to one of the two yaw variables. LateUpdate
 * then eases the controllers towards the latest angle, and does nothing until that subscription
 * exists.
 */
#include "game/net/Remote_SecondPlayerHeadController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/BoneController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "game/core/CommonUtils.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_OtherPlayerDataReceiver.h"

namespace lurk {

void Remote_SecondPlayerHeadController::Start() {
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  Remote_OtherPlayerDataReceiver* data = receiver.Get();
  if (role == NetworkStatus::OFF || !data) return;
  // The avatar's animation finds its bones by path: bind it before the controllers change them.
  if (Animator* animation = GetComponent<Animator>()) animation->Bind();
  for (const Handle<GameObject>& bone : bones)
    if (GameObject* b = bone.Get()) _boneControllers.push_back(&CreateBoneController(b->transform()));
  NetworkVariable<float>& watched = role == NetworkStatus::PLAYER_2 ? data->yawPlayer1 : data->yawPlayer2;
  // The callback reports only later changes, so the present value is taken first.
  myYaw = watched.Value();
  watched.OnValueChanged = [this](const float&, const float& now) { myYaw = now; };
  _watching = true;
}

void Remote_SecondPlayerHeadController::LateUpdate() {
  if (!_watching) return;
  // Scaling needs a signed angle: half of 350 is 175, but half of the equal turn -10 is -5.
  const float angle = CommonUtils::GetSignedAngle(myYaw);
  for (size_t i = 0; i < _boneControllers.size(); ++i) {
    // A bone without a weight takes the whole angle.
    const float share = i < influenceList.size() ? influenceList[i] : 1.0f;
    Transform& c = *_boneControllers[i];
    c.localRotation = Rotation::Lerp(c.localRotation, Rotation::AngleAxis(angle * share, USED_AXIS), LERP_SPEED);
  }
}

}  // namespace lurk
