/*
 * Moves the player's body along a ladder between two end points, taking control away from normal
 * movement while it lasts. There are two ways on: OnTriggerStay catches a player at the foot, and
 * PlayerStayInDownTrigger starts a scripted descent from the top. Both go through LockPlayer and
 * end with PlayerCatch set, after which each OnTriggerStay call runs Climb. ReleasePlayer undoes
 * the lock at either end or on death. The shared player status keeps the two entries from
 * overlapping: while it is DOWNSTAIRS or DEAD, neither does anything.
 */
#include "game/player/LadderClimb.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerFootstepSound.h"
#include "game/player/PlayerRig.h"
#include "game/player/RunLoader.h"
#include "game/player/SimplePerlinShake.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/player/YawWindow.h"

namespace lurk {

bool LadderClimb::IsPlayerBody(const Collider* other) {
  const CharacterController* body = PlayerRig::Controller();
  return body && other == body;
}

// The player looks along the ladder's forward to climb but walks against it to step on from the
// top, hence the negated vector. The windows are computed once, so turning the ladder afterwards
// does not move them.
void LadderClimb::Start() {
  const glm::vec3 forward = transform().forward();
  _lockCameraLookRange = CommonUtils::GetMinMaxAngle(forward, lockCameraRange);
  _wantDownStairRange = CommonUtils::GetMinMaxAngle(-forward, playerGoingToLadderAngle);
  _cameraLookRangeCenter = YawWindow::Center(_lockCameraLookRange);
}

// Without a movement component the input reads 0, which is inside the dead zone and so means no
// climbing.
float LadderClimb::ForwardInput() const {
  const SimplePlayerMovement* movement = PlayerRig::Movement();
  return movement ? movement->inputVector.y : 0;
}

// Gates only the grab from the foot; the descent from the top does not look at this flag.
void LadderClimb::SetPlayerOnFloor(bool onFloor) { _playerOnTheFloor = onFloor; }

void LadderClimb::OnTriggerStay(Collider* other) {
  if (!IsPlayerBody(other) || _playerJumpingToTheRoof) return;
  const PlayerStatus status = PlayerRig::Status();
  if (status == PlayerStatus::DOWNSTAIRS || status == PlayerStatus::DEAD) return;
  // Once caught, the player keeps climbing whatever the floor flag, facing or stance say; those
  // are tested only for the grab below.
  if (PlayerCatch) {
    Climb();
    return;
  }
  const bool standing = !crouch || crouch->CrouchStatus == Crouch::Status::UP;
  const bool facing = camLook && YawWindow::Contains(_lockCameraLookRange, camLook->rotationX);
  if (_playerOnTheFloor && ForwardInput() > sensitivity && facing && standing) {
    LockPlayer();
    PlayerCatch = true;
  }
}

void LadderClimb::OnTriggerExit(Collider* other) {
  if (IsPlayerBody(other)) _playerJumpingToTheRoof = false;
}

// Movement must be off while the ladder sets the body's position itself. The velocity is cleared
// first so that no earlier speed is left when movement is enabled again.
void LadderClimb::LockPlayer() {
  if (camLook) {
    camLook->lockXTransformRange = _lockCameraLookRange;
    camLook->lockXTransform = true;
  }
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) {
    movement->ResetVelocity();
    movement->SetEnabled(false);
  }
  if (crouchButton) crouchButton->SetEnabled(false);
  if (releaseButton) {
    // Remembered for ReleasePlayer, and so read before the button is switched off; the other way
    // round it would be saved as hidden every time.
    _releaseWasShown = releaseButton->enabled();
    releaseButton->SetEnabled(false);
  }
  if (runButton) runButton->SetCanRunContext(false);
}

void LadderClimb::ReleasePlayer() {
  PlayerRig::SetStatus(PlayerStatus::IDLE);
  if (SimplePlayerMovement* movement = PlayerRig::Movement()) movement->SetEnabled(true);
  PlayerCatch = false;
  if (camLook) camLook->lockXTransform = false;
  if (crouchButton) crouchButton->SetEnabled(true);
  // The jerrycan cannot change hands on the ladder: its release button comes back as it was.
  if (releaseButton) releaseButton->SetEnabled(_releaseWasShown);
  if (lerpToDownstairsPerlinPivot) lerpToDownstairsPerlinPivot->transform().localRotation = glm::quat(1, 0, 0, 0);
  if (runButton) runButton->SetCanRunContext(true);
}

// Input beyond the dead zone picks the end to head for: with sensitivity 0.3, an input of 0.5 goes
// up, -0.5 goes down, and 0.2 leaves the player hanging with status IDLE. A direction whose end
// point is not set also counts as no target.
void LadderClimb::Climb() {
  CharacterController* body = PlayerRig::Controller();
  if (!body) return;
  const float forward = ForwardInput();
  const bool up = forward > sensitivity;
  const GameObject* target = up ? upTransform.Get() : forward < -sensitivity ? downTransform.Get() : nullptr;
  if (!target) {
    PlayerRig::SetStatus(PlayerStatus::IDLE);
    return;
  }
  Transform& player = body->transform();
  const glm::vec3 goal = target->transform().position();
  // Arrival is tested before moving, so the player is let go within reachConsiderationDistance of
  // the end point and not exactly on it.
  if (glm::distance(player.position(), goal) <= reachConsiderationDistance) {
    ReleasePlayer();
    // Off at the top the body is still in the volume: it must not be caught again up there.
    if (up) _playerJumpingToTheRoof = true;
    return;
  }
  PlayerRig::SetStatus(PlayerStatus::CLIMBING);
  // At 1.5 units a second, a 0.02 second frame moves the body 0.03 units, and MoveTowards does not
  // overshoot the goal.
  player.SetPosition(Mathf::MoveTowards(player.position(), goal, climbSpeed * Time::deltaTime()));
}

void LadderClimb::PlayerStayInDownTrigger() {
  const PlayerStatus status = PlayerRig::Status();
  if (PlayerCatch || status == PlayerStatus::DOWNSTAIRS || status == PlayerStatus::DEAD) return;
  const SimplePlayerMovement* movement = PlayerRig::Movement();
  const CharacterController* body = PlayerRig::Controller();
  if (!movement || !body) return;
  // A joystick at rest points nowhere: standing still at the top must not step onto the ladder.
  if (glm::length(movement->inputVector) <= sensitivity) return;
  // Turns the stick's direction by the body's rotation to get a world heading, so walking
  // backwards or sideways onto the ladder counts too. The yaw is 0 along +z and 90 along +x.
  const glm::vec3 direction =
      body->transform().rotation() * glm::vec3(movement->inputVector.x, 0, movement->inputVector.y);
  const float yaw = std::atan2(direction.x, direction.z) * Mathf::RAD2DEG;
  if (!YawWindow::Contains(_wantDownStairRange, yaw)) return;
  // The descent starts standing, as a grab from the foot also requires.
  if (crouch && crouch->CrouchStatus == Crouch::Status::DOWN) crouch->ToggleCrouch();
  StartRoutine(DownstairsAnimation());
  if (camLook) camLook->StartRoutine(camLook->CustomRotateTo(_cameraLookRangeCenter, lerpToCenterSpeed, lerpToDownstairsRotDelay));
}

void LadderClimb::PlayerExitInDownTrigger() { _playerJumpingToTheRoof = false; }

// Carries the body to the start point on the ladder while the camera pivot sways. The sway amount
// doubles as the loop's condition: it rises towards 1 until the body is within reach, then falls
// to 0, and only then does the routine end. DOWNSTAIRS is set first so that trigger calls during
// the descent neither climb nor start another one.
Routine LadderClimb::DownstairsAnimation() {
  PlayerRig::SetStatus(PlayerStatus::DOWNSTAIRS);
  if (farmFootsteps) farmFootsteps->PlayDownLadderClip();
  LockPlayer();
  glm::vec3 velocity(0);
  float amount = Time::deltaTime();
  float t = 0;
  while (amount > 0) {
    CharacterController* body = PlayerRig::Controller();
    if (body && upDownstairsLerpTransform) {
      Transform& player = body->transform();
      const glm::vec3 target = upDownstairsLerpTransform->transform().position();
      player.SetPosition(Mathf::SmoothDamp(player.position(), target, velocity, lerpToDownstairsPositionSpeed, Time::deltaTime()));
      amount = glm::distance(player.position(), target) > reachConsiderationDistance
                   ? CommonUtils::LinearApproximationUp(amount, 1, lerpToDownstairsPerlinFade)
                   : CommonUtils::LinearApproximationDown(amount, 0, lerpToDownstairsPerlinFade);
    } else {
      // With the body or the target gone there is nothing to approach, so the loop ends after this
      // pass.
      amount = 0;
    }
    const glm::vec3 sway = SimplePerlinShake::Noise(t) * (amount * lerpToDownstairsPerlinMagnitude);
    t += lerpToDownstairsPerlinRoughness * Time::deltaTime();
    if (lerpToDownstairsPerlinPivot)
      lerpToDownstairsPerlinPivot->transform().SetLocalEulerAngles(sway * lerpToDownstairsPerlinRotationInfluence);
    co_await NextFrame();
  }
  if (lerpToDownstairsPerlinPivot) lerpToDownstairsPerlinPivot->transform().localRotation = glm::quat(1, 0, 0, 0);
  PlayerRig::SetStatus(PlayerStatus::IDLE);
  // Set last, so that Climb takes over only when the scripted movement has finished.
  PlayerCatch = true;
}

// Routines are stopped before the release; a descent still running would otherwise go on moving
// the body and set PlayerCatch again.
void LadderClimb::NotifyPlayerDead() {
  StopAllRoutines();
  _playerJumpingToTheRoof = false;
  _playerOnTheFloor = false;
  ReleasePlayer();
}

}  // namespace lurk
