/*
 * Runs a hospital player's death, return to life and opening wake-up. Start remembers how the
 * flashlight sits in the hand, Killed lets it loose if it is held, and GoingRespawn puts it back;
 * _flashlightDropped links the last two. CheckPlayerInSky decides whether a death ends the run and
 * leaves _problem for CanShowDeadLives. The wake-up is a separate chain of named operations, in
 * which FinishWakeUpAnimation schedules FinishWakeUp to hand control to the player.
 */
#include "game/death/HospitalDeathAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/items/FlashlightController.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/net/GameNetworking.h"
#include "game/monster/OcclusionByCabinetCrouchTrigger.h"
#include "game/monster/THHospitalManager.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/SimpleFallSound.h"
#include "game/player/SimplePerlinShake.h"
#include "game/world/FuseBox.h"

namespace lurk {

// Looked up through the current hand on each call, so the result is null while there is no hand.
FlashlightController* HospitalDeathAnimation::Flashlight() {
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  return hand ? hand->flashlightController.Get() : nullptr;
}

void HospitalDeathAnimation::Start() {
  DeathAnimation::Start();
  if (const FlashlightController* flashlight = Flashlight()) {
    const Transform& model = flashlight->transform();
    // Stored now because Killed detaches the model, after which its parent can no longer be asked
    // for.
    if (Transform* parent = model.parent()) _flashlightParent = &parent->gameObject();
    _flashlightLocalRotation = model.localRotation;
  }
  // A Horrific game starts in the dark with a full battery.
  if (FlashlightController* flashlight = Flashlight(); flashlight && GameNetworking::HorrificOnline()) {
    flashlight->SetBatteryLevel(1);
    flashlight->UpdateSpriteByIndex();
  }
}

void HospitalDeathAnimation::Killed() {
  DeathAnimation::Killed();
  for (OcclusionByCabinetCrouchTrigger* cabinet : gameObject().scene().FindObjectsOfType<OcclusionByCabinetCrouchTrigger>())
    cabinet->NotifyPlayerDead();
  const Crouch* crouching = crouch.Get();
  // Any status other than DOWN gives the knock, and so does a missing Crouch.
  if (SimpleFallSound* fall = holdingObject.Get(); fall && !(crouching && crouching->CrouchStatus == Crouch::Status::DOWN))
    fall->SetActive();
  FlashlightController* flashlight = Flashlight();
  if (!flashlight) return;
  // Switched off before the test for holding it, so the light goes out even when it is not in
  // hand.
  flashlight->SetEnabled(false);
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  if (!hand || !hand->HoldingFlashlight()) return;
  const GenericManager* manager = GenericManager::Instance.Get();
  // The flashlight leaves the hand and tumbles away as a loose body.
  GameObject& model = flashlight->gameObject();
  model.transform().SetParent(nullptr, true);
  // A negative index means no such layer is set up, and the model keeps its own.
  if (manager && manager->LayerIndexFallObject >= 0) model.layer = manager->LayerIndexFallObject;
  if (BoxCollider* collider = model.GetComponent<BoxCollider>()) collider->SetEnabled(true);
  if (Rigidbody* body = model.GetComponent<Rigidbody>()) {
    // Has to come before the impulses: a kinematic body ignores forces and would just hang in
    // place.
    body->SetKinematic(false);
    // The random vector is at most 1 long, so with the default range the push never exceeds 1.5.
    body->AddForce(Random::InsideUnitSphere() * flashlightPushForceRange.GetRandomValueWithRandomSign(), ForceMode::Impulse);
    body->AddTorque(glm::vec3(flashlightStartTorqueRange.GetRandomValueWithRandomSign(),
                              flashlightStartTorqueRange.GetRandomValueWithRandomSign(),
                              flashlightStartTorqueRange.GetRandomValueWithRandomSign()),
                    ForceMode::Impulse);
  }
  // Set only on this path. A death without the flashlight in hand leaves it false, and
  // GoingRespawn then skips the reattachment.
  _flashlightDropped = true;
}

void HospitalDeathAnimation::GoingRespawn() {
  DeathAnimation::GoingRespawn();
  FlashlightController* flashlight = Flashlight();
  if (!flashlight) return;
  const HospitalPlayerHand* hand = HospitalPlayerHand::Current();
  const FuseBox* box = hand ? hand->fuseBox.Get() : nullptr;
  // The argument is true only if a fuse box is found and is not active; no hand or no box gives
  // false.
  flashlight->ResetTo(box && !box->Active());
  flashlight->SetEnabled(true);
  if (!_flashlightDropped) return;
  GameObject& model = flashlight->gameObject();
  // Undoes Killed: physics lets go of the body before the pose is written, otherwise the
  // simulation could move it again.
  if (Rigidbody* body = model.GetComponent<Rigidbody>()) body->SetKinematic(true);
  if (BoxCollider* collider = model.GetComponent<BoxCollider>()) collider->SetEnabled(false);
  GameObject* parent = _flashlightParent.Get();
  // If the remembered parent is gone, the model stays without one.
  model.transform().SetParent(parent ? &parent->transform() : nullptr, false);
  // The position is zeroed, not restored, so the model has to sit at its parent's origin. Only the
  // rotation comes from Start.
  model.transform().localPosition = glm::vec3(0);
  model.transform().localRotation = _flashlightLocalRotation;
  _flashlightDropped = false;
}

Routine HospitalDeathAnimation::EnableFlashlight() {
  // The flashlight is looked up after the wait, so a hand that changes during that frame is
  // respected.
  co_await NextFrame();
  FlashlightController* flashlight = Flashlight();
  if (!flashlight) co_return;
  flashlight->SetEnabled(true);
  if (GameNetworking::HorrificOnline()) flashlight->ResetTo(true);
}

bool HospitalDeathAnimation::PlayerHasAProblem() const {
  // With any other kind of manager the cast gives null and the answer is no.
  const THHospitalManager* hospital = dynamic_cast<const THHospitalManager*>(enemyManager.Get());
  return hospital && hospital->PlayerHavesAProblem();
}

// Two-player games lay out no flashlight to find: the survivor has it in hand from the start,
// switched on once the wake-up is over.
void HospitalDeathAnimation::RequestPlayer1Configurations() {
  DeathAnimation::RequestPlayer1Configurations();
  // Stays off through the wake-up; EnableFlashlight turns it on at the end of FinishWakeUp.
  if (FlashlightController* flashlight = Flashlight()) flashlight->SetEnabled(false);
  if (HospitalPlayerHand* hand = HospitalPlayerHand::Current()) hand->ForceFlashlightOnStart();
  if (GenericManager* manager = GenericManager::Instance.Get()) manager->SetInitialFadeSpeed(initialFadeSpeed);
}

void HospitalDeathAnimation::CheckPlayerInSky() {
  // With 2 lives left and no way to get light, _problem and PlayerInTheSky are both true and the
  // text shows. With 0 lives _problem is false, so the text stays hidden, yet PlayerInTheSky is
  // still true.
  _problem = CurrentLifes > 0 && PlayerHasAProblem();
  if (GameObject* text = explanationText.Get()) text->SetActive(_problem);
  PlayerInTheSky = _problem || CurrentLifes <= 0;
}

// Relies on _problem from the latest CheckPlayerInSky, which therefore has to run first for this
// death.
bool HospitalDeathAnimation::CanShowDeadLives() { return CurrentLifes > 0 && !_problem; }

void HospitalDeathAnimation::ResetCameraFXOnSpawn() { ResetQualityCameraFX(); }

void HospitalDeathAnimation::ToggleTouchControls() {
  if (UiController* ui = uiController.Get()) ui->TurnPanelOnWithoutRaycast(touchControls.Get());
}

void HospitalDeathAnimation::RaisingWakeUpAnimation() {
  // Only stops the shaking; FinishWakeUpAnimation disables the component itself.
  if (SimplePerlinShake* shake = wakeUpShake.Get()) shake->Active = false;
}

void HospitalDeathAnimation::FadeOutBWEffect() { StartRoutine(FadeOutBWEffectAnimation()); }

Routine HospitalDeathAnimation::FadeOutBWEffectAnimation() {
  GenericManager* manager = GenericManager::Instance.Get();
  for (;;) {
    PostProcess* post = manager ? manager->PostProcess().Get() : nullptr;
    // The fade ends when alpha reaches 0 or there is no post-processing; the effects are reset
    // below in both cases.
    if (!post || post->colorizeColor.a <= 0) break;
    post->colorizeColor.a = CommonUtils::LinearApproximationDown(post->colorizeColor.a, 0, firstBWEffectSpeed);
    co_await NextFrame();
  }
  ResetCameraFXOnSpawn();
}

void HospitalDeathAnimation::FinishWakeUpAnimation() {
  if (SimplePerlinShake* shake = wakeUpShake.Get()) shake->SetEnabled(false);
  if (Animator* anim = wakeUpAnimator.Get()) anim->SetEnabled(false);
  Invoke("FinishWakeUp", 0.25f);
}

void HospitalDeathAnimation::FinishWakeUp() {
  GenericManager* manager = GenericManager::Instance.Get();
  const CharacterController* controller = manager ? manager->CharacterController().Get() : nullptr;
  // Position and pitch are read before the player is moved and the camera reattached, so they are
  // those the animation ended on.
  const glm::vec3 camera = transform().position();
  const float pitch = transform().localEulerAngles().x;
  if (GameObject* player = playerObj.Get()) {
    // Only x and z follow the camera. The height is the controller's skin width, or 0 without one,
    // which takes the floor to be at y = 0.
    player->transform().SetPosition(glm::vec3(camera.x, controller ? controller->skinWidth : 0, camera.z));
    // The view is split so that the body stays upright: for a camera pitched 20 and turned 90, the
    // player gets (0, 90, 0) and myParent gets (20, 0, 0).
    player->transform().SetRotation(Rotation::Euler(0, transform().eulerAngles().y, 0));
    player->SetActive(true);
  }
  ReattachToParent();
  if (GameObject* parent = myParent.Get()) parent->transform().SetLocalEulerAngles(glm::vec3(pitch, 0, 0));
  // Enabled after both rotations are set, so looking around starts from the final pose.
  if (CameraLook* look = manager ? manager->CameraLook().Get() : nullptr) look->SetEnabled(true);
  if (UiController* ui = uiController.Get()) ui->TogglePanel(touchControls.Get());
  StartRoutine(EnableFlashlight());
  if (manager && manager->CurrentTimesPlayed == 1) manager->ShowHintDelayed("im_confused", 1);
}

}  // namespace lurk
