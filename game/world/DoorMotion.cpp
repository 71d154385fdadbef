/*
 * Supplies the easing steps and hinge access for moving parts. It keeps no state: the caller holds
 * the value and its velocity, passes both back each frame and stops once a step returns true.
 */
#include "game/world/DoorMotion.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtils.h"

namespace lurk::DoorMotion {

namespace {
int ValidAxis(int axis) { return axis == 0 || axis == 2 ? axis : 1; }
}  // namespace

bool AngleStep(float& angle, float target, float& velocity, float smoothTime, float maxSpeed) {
  const float delta = Mathf::DeltaAngle(angle, target);
  if (std::fabs(delta) <= CommonUtils::DELTA) {
    angle = target;
    return true;
  }
  // Aiming at angle plus delta keeps to the short way: from 350 toward 10 it eases up to 370, not
  // down through 180.
  angle = Mathf::SmoothDamp(angle, angle + delta, velocity, smoothTime, Time::deltaTime(), maxSpeed);
  return false;
}

bool PositionStep(float& position, float target, float& velocity, float smoothTime, float maxSpeed) {
  // Unlike AngleStep, arrival leaves the position as it is, within the tolerance.
  if (std::fabs(target - position) <= CommonUtils::PRECISE_DELTA) return true;
  position = Mathf::SmoothDamp(position, target, velocity, smoothTime, Time::deltaTime(), maxSpeed);
  return false;
}

float HingeAngle(const GameObject* hinge, int axis) {
  if (!hinge) return 0;
  const float a = hinge->transform().localEulerAngles()[ValidAxis(axis)];
  // 350 reads as -10.
  return a > 180 ? a - 360 : a;
}

void SetHingeAngle(GameObject* hinge, int axis, float degrees) {
  if (!hinge) return;
  glm::vec3 euler = hinge->transform().localEulerAngles();
  euler[ValidAxis(axis)] = degrees;
  hinge->transform().SetLocalEulerAngles(euler);
}

}  // namespace lurk::DoorMotion
