/*
 * Moves one height value between standing and crouched and applies it to the controller, the death
 * animation's collider and the camera object. ToggleCrouch only picks the direction and starts the
 * animation; Update does the moving until the target is reached. CrouchStatus is therefore the
 * requested pose, while ActuallyCrouched and ActuallyStandup measure the body itself.
 */
#include "game/player/Crouch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/player/BodyHeightFollower.h"
#include "game/player/PlayerRig.h"
#include "game/player/RunLoader.h"

namespace lurk {

float Crouch::ControllerHeight() const {
  const CharacterController* controller = PlayerRig::Controller();
  return controller ? controller->height() : _currentHeight;
}

// The standing height is read from the controller, so it must have its full height when this runs.
void Crouch::Start() {
  _crouchUpHeight = ControllerHeight();
  _currentHeight = _crouchUpHeight;
}

void Crouch::SetCrouchStatus(Status status) {
  CrouchStatus = status;
  const bool down = status == Status::DOWN;
  // The button shows what a press would do next; no running while crouched.
  if (crouchButton) crouchButton->sprite = down ? upSprite : downSprite;
  if (runButton) runButton->SetCanRunContext(!down);
}

// Going down needs no test; going up is refused when the ceiling is too low. A toggle in mid-move
// simply reverses the target, keeping the current height and velocity.
void Crouch::ToggleCrouch() {
  if (CrouchStatus == Status::DOWN && !CanGoUp()) return;
  SetCrouchStatus(CrouchStatus == Status::UP ? Status::DOWN : Status::UP);
  _animating = true;
}

bool Crouch::CanGoUp() const {
  const GenericManager* hub = PlayerRig::Hub();
  // The ray is only as long as the rise still to come: 1 when crouched at 1 with a standing height
  // of 2. Fully upright there is nothing left to test.
  const float reach = _crouchUpHeight - _currentHeight;
  if (!hub || !camTransform || reach <= 0) return true;
  return !Physics::Raycast(camTransform->transform().position(), glm::vec3(0, 1, 0), reach, hub->LayerDefault,
                           QueryTriggerInteraction::Ignore);
}

void Crouch::ApplyHeight(float height) {
  if (CharacterController* controller = PlayerRig::Controller()) {
    controller->SetHeight(height);
    // The centre sits at half the height so the feet stay put while the top moves: height 1 spans
    // 0 to 1.
    controller->SetCenter(glm::vec3(0, height / 2, 0));
  }
  if (deathAnimation)
    if (auto* follower = deathAnimation->GetComponent<BodyHeightFollower>())
      follower->UpdateColliderHeight(height - deathAnimationGroundPadding);
  if (camAnimCrouch) camAnimCrouch->transform().localPosition = glm::vec3(0, height, 0);
}

void Crouch::Update() {
  if (!_animating) return;
  const float target = CrouchStatus == Status::DOWN ? crouchDownHeight : _crouchUpHeight;
  _currentHeight = Mathf::SmoothDamp(_currentHeight, target, _currentVelocity, crouchAnimSmooth,
                                     Time::deltaTime(), crouchAnimMaxSpeedAuto);
  // Smoothing only creeps towards the target, so the last small difference is snapped away to end
  // the animation.
  if (!CommonUtils::IsMeasurablePrecise(_currentHeight - target)) {
    _currentHeight = target;
    _animating = false;
  }
  ApplyHeight(_currentHeight);
  // Tested after the new height is applied, so the remaining reach matches it; a blocked rise
  // turns into a crouch.
  if (CrouchStatus == Status::UP && !CanGoUp()) ToggleCrouch();
}

// Stands up at once, with no ceiling test and no animation; clearing the velocity keeps the next
// crouch from inheriting old motion.
void Crouch::ForceReset() {
  SetCrouchStatus(Status::UP);
  _animating = false;
  _currentHeight = _crouchUpHeight;
  _currentVelocity = 0;
  ApplyHeight(_crouchUpHeight);
}

// 0 is crouched and 1 is standing, so height 1.5 between 1 and 2 gives 0.5. The two heights must
// differ.
float Crouch::GetCurrentPercentage() const {
  return (ControllerHeight() - crouchDownHeight) / (_crouchUpHeight - crouchDownHeight);
}

bool Crouch::ActuallyCrouched() const { return !CommonUtils::IsMeasurableFlat(ControllerHeight() - crouchDownHeight); }

bool Crouch::ActuallyStandup() const { return !CommonUtils::IsMeasurableFlat(_crouchUpHeight - ControllerHeight()); }

}  // namespace lurk
