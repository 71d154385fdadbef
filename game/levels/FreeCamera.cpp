/*
 * Keeps yaw and pitch as its own numbers, read from the transform in Start and written back whole
 * each Update, so roll stays zero. Movement follows in the same frame, along the freshly turned
 * axes.
 */
#include "game/levels/FreeCamera.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace lurk {

namespace {
float KeyAxis(KeyCode positive, KeyCode negative) {
  return (Input::GetKey(positive) ? 1.0f : 0.0f) - (Input::GetKey(negative) ? 1.0f : 0.0f);
}
}  // namespace

void FreeCamera::Start() {
  const glm::vec3 euler = transform().eulerAngles();
  _yaw = euler.y;
  // An angle of 350 becomes -10; unconverted, the clamp in Update would snap it to maxPitch.
  _pitch = euler.x > 180 ? euler.x - 360 : euler.x;
  Input::SetCursorLockState(CursorLockMode::Locked);
}

void FreeCamera::Update() {
  _yaw += Input::GetAxisRaw("Mouse X") * lookSensitivity;
  // The mouse moving up looks up, and a positive pitch looks down.
  _pitch = std::clamp(_pitch - Input::GetAxisRaw("Mouse Y") * lookSensitivity, -maxPitch, maxPitch);
  transform().SetRotation(Rotation::Euler(_pitch, _yaw, 0));

  glm::vec3 move = transform().forward() * KeyAxis(KeyCode::W, KeyCode::S) +
                   transform().right() * KeyAxis(KeyCode::D, KeyCode::A) + glm::vec3(0, KeyAxis(KeyCode::E, KeyCode::Q), 0);
  // Opposite keys cancel to zero, a length that normalize cannot divide by.
  if (glm::dot(move, move) < 1e-6f) return;
  const bool fast = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
  // Normalising keeps W with D no faster than W alone.
  transform().SetPosition(transform().position() +
                          glm::normalize(move) * speed * (fast ? fastMultiplier : 1.0f) * Time::deltaTime());
}

}  // namespace lurk
