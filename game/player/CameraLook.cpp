/*
 * Smooths the look vector, adds it to yaw and pitch and writes both to the transforms, yaw on the
 * body and pitch on the camera object. Start seeds the angles from the scene so the first frames
 * keep the placed heading. While CustomRotateTo holds the lock, Update only writes out the yaw
 * that the routine changes.
 */
#include "game/player/CameraLook.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/player/PlayerRig.h"
#include "game/player/YawWindow.h"

namespace lurk {

// Corrects by a single turn, so the input must lie within one turn of the range: -190 becomes 170
// and 370 becomes 10.
float CameraLook::FixAngle(float angle) {
  if (angle < 0) return angle + 360;
  if (angle > 360) return angle - 360;
  return angle;
}

void CameraLook::Awake() {
  if (!GameSettings::IsHandheld()) smoothing = DESKTOP_SMOOTHING;
}

void CameraLook::TakeBodyYaw() { rotationX = CommonUtils::GetSignedAngle(transform().localEulerAngles().y); }

void CameraLook::Start() {
  TakeBodyYaw();
  if (defaultYRotation != 0 || !camTransform)
    rotationY = defaultYRotation;
  else
    rotationY = -CommonUtils::GetSignedAngle(camTransform->transform().localEulerAngles().x);
  DefaultRotY = rotationY;
}

void CameraLook::UpdateTransformRotations() {
  const glm::vec3 body = transform().localEulerAngles();
  transform().SetLocalEulerAngles(glm::vec3(body.x, rotationX, 0));
  if (camTransform) {
    Transform& head = camTransform->transform();
    // Pitch is negated here just as Start negates it when reading, so a head tilted to x = -20 is
    // held as 20 and written back as -20.
    head.SetLocalEulerAngles(glm::vec3(-rotationY, head.localEulerAngles().y, 0));
  }
}

void CameraLook::Update() {
  if (_lockRot) {
    UpdateTransformRotations();
    return;
  }
  // A long frame must not overshoot the request: past one whole step the smoothing would
  // swing further each frame instead of settling.
  const float factor = smoothing > 0 ? std::min(Time::deltaTime() / smoothing, 1.0f) : 1.0f;
  // Closes part of the gap each frame: with smoothing 0.03 and a 0.015 second frame the factor is
  // 0.5, half the gap.
  _smoothedMouse += (lookVector - _smoothedMouse) * factor;
  float yaw = rotationX + _smoothedMouse.x;
  if (lockXTransform) yaw = YawWindow::Clamp(lockXTransformRange, yaw);
  rotationX = CommonUtils::GetSignedAngle(FixAngle(yaw));
  UpdateTransformRotations();
  rotationY = Mathf::Clamp(rotationY + _smoothedMouse.y, minimumY, maximumY);
}

// Drops the leftover motion, which would otherwise keep turning the view after re-enabling.
void CameraLook::OnDisable() { _smoothedMouse = glm::vec2(0); }

Routine CameraLook::CustomRotateTo(float customY, float speed, float delay) {
  // Locked before the delay, so input is ignored during the wait too.
  _lockRot = true;
  co_await Seconds(delay);
  // The short way round, so a turn across 180 degrees does not spin the long way.
  while (CommonUtils::IsMeasurable(std::fabs(Mathf::DeltaAngle(rotationX, customY))) &&
         PlayerRig::Status() != PlayerStatus::DEAD) {
    // The step shrinks with the remaining angle: at speed 0.1 and 90 degrees to go, it turns 9
    // degrees, then 8.1.
    rotationX = YawWindow::Signed(rotationX + Mathf::DeltaAngle(rotationX, customY) * speed);
    co_await NextFrame();
  }
  _lockRot = false;
}

}  // namespace lurk
