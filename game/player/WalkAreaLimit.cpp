/*
 * Compares the player's distance and input direction with this object's position every frame and
 * writes the result into the movement's speed factor. Full speed returns at once, without a ramp,
 * when the player may walk freely again.
 */
#include "game/player/WalkAreaLimit.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/GenericManager.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

bool WalkAreaLimit::HeadingToCenter(const glm::vec3& moveDirection, const glm::vec3& toCenter) const {
  const glm::vec3 a(moveDirection.x, 0, moveDirection.z), b(toCenter.x, 0, toCenter.z);
  const float la = glm::length(a), lb = glm::length(b);
  // A zero vector has no angle, and dividing by its length would fail.
  if (la <= 0 || lb <= 0) return playerGoingToCenterAngle > 0;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine)) < playerGoingToCenterAngle;
}

void WalkAreaLimit::Update() {
  SimplePlayerMovement* movement = PlayerRig::Movement();
  if (!movement) return;
  const Transform& player = movement->transform();
  glm::vec3 toCenter = transform().position() - player.position();
  toCenter.y = 0;
  const glm::vec3 move = player.right() * movement->inputVector.x + player.forward() * movement->inputVector.y;
  const float distance = glm::length(toCenter);
  if (distance < radius || IsInAllowedArea || HeadingToCenter(move, toCenter)) {
    movement->globalSpeedMult = 1;
    _displayedHint = false;
    return;
  }
  // With radius 30 and tolerance 5, a 0.1 s frame at 32 metres lowers the factor from 1 to 0.9;
  // from 35 metres it is 0.
  movement->globalSpeedMult =
      distance < radius + passTolerance ? std::max(movement->globalSpeedMult - decrementSpeed * Time::deltaTime(), 0.0f) : 0;
  if (_displayedHint) return;
  _displayedHint = true;
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->ShowHintDelayed(FAR_HINT);
}

}  // namespace lurk
