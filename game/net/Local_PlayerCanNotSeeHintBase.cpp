/*
 * Fades and turns the second player's direction arrow every frame, using the two proxies held by
 * the controller; the level's ShowsHint decides the fade. The pivot also turns while the hint is
 * hidden, so the arrow already follows the survivor when it fades in.
 */
#include "game/net/Local_PlayerCanNotSeeHintBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/CommonUtils.h"
#include "game/net/GameNetworking.h"
#include "game/net/Remote_NetworkedTransform.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_OtherPlayerController.h"

namespace lurk {

// Height is ignored. With yaw 0 and the survivor at +x, the bearing is -90 and the arrow points
// right; after turning to yaw 90 the sum is 0 and it points straight up.
float Local_PlayerCanNotSeeHintBase::PointingAngle(const glm::vec3& my, float myYaw, const glm::vec3& other) {
  const float x = other.x - my.x, z = other.z - my.z;
  // The signed angle from straight up (0, 1) to (x, z), positive when the survivor is to the left.
  const float bearing = std::atan2(-x, z) * 180.0f / 3.14159265f;
  return bearing + CommonUtils::GetSignedAngle(myYaw);
}

void Local_PlayerCanNotSeeHintBase::Start() {
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2) gameObject().SetActive(false);
}

void Local_PlayerCanNotSeeHintBase::Update() {
  const Remote_OtherPlayerController* controller = otherPlayerController.Get();
  const Remote_NetworkedTransform* my = controller ? controller->MyPlayer.Get() : nullptr;
  const Remote_NetworkedTransform* other = controller ? controller->OtherPlayer.Get() : nullptr;
  if (!my || !other) return;
  const Remote_OtherPlayerAnimatorBase* animator = controller->otherPlayerAnimator.Get();
  const bool show = ShowsHint(animator && animator->SecondPlayerIsDuzadArizev.Value());
  // The fade is scaled by frame time: at a speed of 2 a full fade takes half a second.
  if (CanvasGroup* group = canvasGroup.Get())
    group->alpha = Mathf::MoveTowards(group->alpha, show ? 1.0f : 0.0f, alphaLerpSpeed * Time::deltaTime());
  if (GameObject* pivot = indicatorPivot.Get()) {
    Transform& t = pivot->transform();
    const float current = t.localEulerAngles().z;
    const float target = PointingAngle(my->transform().position(), my->transform().eulerAngles().y, other->transform().position());
    // DeltaAngle takes the short way round: from 350 to 10 the difference is 20, so a lerpSpeed of
    // 0.1 gives 352. The clamp prevents overshooting the target.
    const float z = current + Mathf::DeltaAngle(current, target) * std::clamp(lerpSpeed, 0.0f, 1.0f);
    t.localRotation = Rotation::Euler(0, 0, z);
  }
}

}  // namespace lurk
