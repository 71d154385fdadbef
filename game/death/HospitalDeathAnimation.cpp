#include "game/death/HospitalDeathAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/monster/THHospitalManager.h"
#include "game/player/CameraLook.h"
#include "game/player/SimplePerlinShake.h"

namespace lurk {

bool HospitalDeathAnimation::PlayerHasAProblem() const {
  const THHospitalManager* hospital = dynamic_cast<const THHospitalManager*>(enemyManager.Get());
  return hospital && hospital->PlayerHavesAProblem();
}

void HospitalDeathAnimation::RequestPlayer1Configurations() {
  DeathAnimation::RequestPlayer1Configurations();
  if (GenericManager* manager = GenericManager::Instance.Get()) manager->SetInitialFadeSpeed(initialFadeSpeed);
}

void HospitalDeathAnimation::CheckPlayerInSky() {
  _problem = CurrentLifes > 0 && PlayerHasAProblem();
  if (GameObject* text = explanationText.Get()) text->SetActive(_problem);
  PlayerInTheSky = _problem || CurrentLifes <= 0;
}

bool HospitalDeathAnimation::CanShowDeadLives() { return CurrentLifes > 0 && !_problem; }

void HospitalDeathAnimation::ResetCameraFXOnSpawn() {
  GenericManager* manager = GenericManager::Instance.Get();
  PostProcess* post = manager ? manager->PostProcess().Get() : nullptr;
  if (!post) return;
  const GameSettings* settings = GameSettings::Instance.Get();
  post->SetEnabled((settings && settings->AdvancedGraphics()) || !GameSettings::IsHandheld());
  post->colorize = false;
  post->colorizeColor.a = 0;
}

void HospitalDeathAnimation::ToggleTouchControls() {
  if (UiController* ui = uiController.Get()) ui->TurnPanelOnWithoutRaycast(touchControls.Get());
}

void HospitalDeathAnimation::RaisingWakeUpAnimation() {
  if (SimplePerlinShake* shake = wakeUpShake.Get()) shake->Active = false;
}

void HospitalDeathAnimation::FadeOutBWEffect() { StartRoutine(FadeOutBWEffectAnimation()); }

Routine HospitalDeathAnimation::FadeOutBWEffectAnimation() {
  GenericManager* manager = GenericManager::Instance.Get();
  for (;;) {
    PostProcess* post = manager ? manager->PostProcess().Get() : nullptr;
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
  const glm::vec3 camera = transform().position();
  const float pitch = transform().localEulerAngles().x;
  if (GameObject* player = playerObj.Get()) {
    player->transform().SetPosition(glm::vec3(camera.x, controller ? controller->skinWidth : 0, camera.z));
    player->transform().SetRotation(Rotation::Euler(0, transform().eulerAngles().y, 0));
    player->SetActive(true);
  }
  ReattachToParent();
  if (GameObject* parent = myParent.Get()) parent->transform().SetLocalEulerAngles(glm::vec3(pitch, 0, 0));
  if (CameraLook* look = manager ? manager->CameraLook().Get() : nullptr) look->SetEnabled(true);
  if (UiController* ui = uiController.Get()) ui->TogglePanel(touchControls.Get());
  if (manager && manager->CurrentTimesPlayed == 1) manager->ShowHintDelayed("im_confused", 1);
}

}  // namespace lurk
