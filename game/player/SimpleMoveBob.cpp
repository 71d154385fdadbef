/*
 * Advances a phase by the body's speed and turns it into two waves, one for height and one for
 * roll. Speed and height ease towards the walking or running targets, so a change of status does
 * not jerk the camera. When the body stops, the phase glides to a point where both waves are zero.
 */
#include "game/player/SimpleMoveBob.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"

namespace lurk {

namespace {
float BodySpeed() {
  switch (PlayerRig::Status()) {
    // A fixed speed keeps the rung rhythm even, whatever the controller reports. The 0 below lets
    // the bob settle.
    case PlayerStatus::CLIMBING: return 1;
    case PlayerStatus::DOWNSTAIRS: return 0;
    default: return SimplePlayerMovement::GetVelocity();
  }
}
}  // namespace

GameObject* SimpleMoveBob::Pivot() const { return pivot.Get(); }

bool SimpleMoveBob::IsMovingConsiderabily() const {
  return SimplePlayerMovement::GetSqrVelocity() > minimumPlayerSpeed * minimumPlayerSpeed;
}

bool SimpleMoveBob::IsMovingConsiderabily(float speed) const { return speed > minimumPlayerSpeed; }

void SimpleMoveBob::Awake() {
  _currentAmount = amount;
  _currentAnimSpeed = animationSpeed;
}

void SimpleMoveBob::Targets(float& speed, float& height) const {
  const bool running = PlayerRig::Status() == PlayerStatus::RUNNING;
  speed = running ? animationSpeedRunning : animationSpeed;
  height = running ? amountRunning : amount;
}

void SimpleMoveBob::Update() {
  float targetSpeed = 0, targetAmount = 0;
  Targets(targetSpeed, targetAmount);
  // Closes a share of the gap each frame: with the defaults, going from 3 to 2.2 gives 2.92 first.
  _currentAnimSpeed += (targetSpeed - _currentAnimSpeed) * animationFadeTransitionSpeed;
  _currentAmount += (targetAmount - _currentAmount) * animationFadeTransitionSpeed;
  const float v = BodySpeed();
  if (v > minimumPlayerSpeed) {
    _timer += v * _currentAnimSpeed * Time::deltaTime();
    if (_timer > TWO_PI) _timer -= TWO_PI;
  } else {
    // Heads for the nearer end of the turn: phase 4 rises to about 4.23 on its way to 6.28, while
    // phase 2 falls to 1.8 on its way to 0.
    const float rest = _timer > Mathf::PI ? TWO_PI : 0;
    _timer += (rest - _timer) * fadeTransitionSpeed;
  }
  PosWaveslice = std::sin(2 * _timer);
  RotWaveslice = std::sin(_timer);
  // The waves are already set by now, so footsteps keep their timing without a pivot.
  if (!pivot) return;
  Transform& p = pivot->transform();
  p.localPosition = glm::vec3(p.localPosition.x, _currentAmount * PosWaveslice, p.localPosition.z);
  CurrentPos = p.localPosition;
  p.SetLocalEulerAngles(glm::vec3(0, 0, RotWaveslice * _currentAmount * angleCameraMult));
}

}  // namespace lurk
