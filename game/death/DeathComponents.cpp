#include "game/death/DeathComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/core/GameObject.h"
#include "game/core/UiController.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/monster/THManagerBase.h"
#include "game/player/Crouch.h"
#include "game/player/SimplePerlinShake.h"
#include "game/death/HospitalDeathAnimation.h"
#include "game/death/PosDeathDisplay.h"
#include "game/death/RagdollAnimatorBoneReset.h"
#include "game/monster/InheritedField.h"

namespace lurk {

namespace {

template <class T>
void DeathFields(FieldSet<T>& f) {
  InheritedField(f, "BgEffectAlphaLimit", &DeathAnimation::BgEffectAlphaLimit);
  InheritedField(f, "ambientSound", &DeathAnimation::ambientSound);
  InheritedField(f, "getUpClips", &DeathAnimation::getUpClips);
  InheritedField(f, "counterAudio", &DeathAnimation::counterAudio);
  InheritedField(f, "gameOverMusic", &DeathAnimation::gameOverMusic);
  InheritedField(f, "getUpAudioSource", &DeathAnimation::getUpAudioSource);
  InheritedField(f, "sufferEffectAudioSource", &DeathAnimation::sufferEffectAudioSource);
  InheritedField(f, "thumpAudioSource", &DeathAnimation::thumpAudioSource);
  InheritedField(f, "fallCollider", &DeathAnimation::fallCollider);
  InheritedField(f, "fallBody", &DeathAnimation::fallBody);
  InheritedField(f, "obstacle", &DeathAnimation::obstacle);
  InheritedField(f, "deadCounterDisplay", &DeathAnimation::deadCounterDisplay);
  InheritedField(f, "exitMenu", &DeathAnimation::exitMenu);
  InheritedField(f, "gameOverDisplay", &DeathAnimation::gameOverDisplay);
  InheritedField(f, "inventoryMenu", &DeathAnimation::inventoryMenu);
  InheritedField(f, "optionsMenu", &DeathAnimation::optionsMenu);
  InheritedField(f, "pauseMenu", &DeathAnimation::pauseMenu);
  InheritedField(f, "posDeathDisplayCanvas", &DeathAnimation::posDeathDisplayCanvas);
  InheritedField(f, "touchControls", &DeathAnimation::touchControls);
  InheritedField(f, "defaultCameraColorize", &DeathAnimation::defaultCameraColorize);
  InheritedField(f, "zeroBloodStage", &DeathAnimation::zeroBloodStage);
  InheritedField(f, "firstBloodStage", &DeathAnimation::firstBloodStage);
  InheritedField(f, "lastBloodStage", &DeathAnimation::lastBloodStage);
  InheritedField(f, "crouch", &DeathAnimation::crouch);
  InheritedField(f, "playerObj", &DeathAnimation::playerObj);
  InheritedField(f, "secondPlayerObj", &DeathAnimation::secondPlayerObj);
  InheritedField(f, "fadeImg", &DeathAnimation::fadeImg);
  InheritedField(f, "painHUD", &DeathAnimation::painHUD);
  InheritedField(f, "player2DisabledIcons", &DeathAnimation::player2DisabledIcons);
  InheritedField(f, "posDeathDisplay", &DeathAnimation::posDeathDisplay);
  InheritedField(f, "perlinShake", &DeathAnimation::perlinShake);
  InheritedField(f, "deadCounterDisplayText", &DeathAnimation::deadCounterDisplayText);
  InheritedField(f, "enemyManager", &DeathAnimation::enemyManager);
  InheritedField(f, "myParent", &DeathAnimation::myParent);
  InheritedField(f, "uiController", &DeathAnimation::uiController);
  InheritedField(f, "secondPlayerHorrificPositions", &DeathAnimation::secondPlayerHorrificPositions);
  f.Method("ShowDeathStuff", &T::ShowDeathStuff).Method("ShowLastLiveWithDelay", &T::ShowLastLiveWithDelay);
  f.Method("ShowDeadLives", &T::ShowDeadLives).Method("DisablePerlin", &T::DisablePerlin);
}

}  // namespace

void RegisterDeathComponents(ComponentRegistry& registry) {
  registry.Add<HospitalDeathAnimation>("HospitalDeathAnimation", [](FieldSet<HospitalDeathAnimation>& f) {
    DeathFields(f);
    f.Field("initialFadeSpeed", &HospitalDeathAnimation::initialFadeSpeed);
    f.Field("firstBWEffectSpeed", &HospitalDeathAnimation::firstBWEffectSpeed);
    f.Field("explanationText", &HospitalDeathAnimation::explanationText);
    f.Field("wakeUpShake", &HospitalDeathAnimation::wakeUpShake).Field("wakeUpAnimator", &HospitalDeathAnimation::wakeUpAnimator);
    f.Method("ToggleTouchControls", &HospitalDeathAnimation::ToggleTouchControls);
    f.Method("RaisingWakeUpAnimation", &HospitalDeathAnimation::RaisingWakeUpAnimation);
    f.Method("FadeOutBWEffect", &HospitalDeathAnimation::FadeOutBWEffect);
    f.Method("FinishWakeUpAnimation", &HospitalDeathAnimation::FinishWakeUpAnimation);
    f.Method("FinishWakeUp", &HospitalDeathAnimation::FinishWakeUp);
  });
  registry.Add<PosDeathDisplay>("PosDeathDisplay", [](FieldSet<PosDeathDisplay>& f) {
    f.Field("text", &PosDeathDisplay::text).Field("playAgainButton", &PosDeathDisplay::playAgainButton);
    f.Field("textFormat", &PosDeathDisplay::textFormat);
  });
  registry.Add<RagdollAnimatorBoneReset>("RagdollAnimatorBoneReset", [](FieldSet<RagdollAnimatorBoneReset>& f) {
    f.Field("resetBonesOnRagdoll", &RagdollAnimatorBoneReset::resetBonesOnRagdoll);
    f.Field("resetBonesPositionData", &RagdollAnimatorBoneReset::resetBonesPositionData);
    f.Field("resetBonesRotationData", &RagdollAnimatorBoneReset::resetBonesRotationData);
    f.Method("ResetRagdollBones", &RagdollAnimatorBoneReset::ResetRagdollBones);
  });
}

}  // namespace lurk
