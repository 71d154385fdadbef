/*
 * Binds string names to the C++ types, fields and operations of the death components.
 * RegisterDeathComponents makes one registry.Add call per type, and the lambda passed with it
 * lists that type's members as pairs of a name and a member pointer. DeathAnimation comes first;
 * the tunnels and hospital deaths then name it as their base, so the members they share are listed
 * once. Runtime state such as the hospital's _problem and _flashlightDropped is left out: what is
 * listed here is settings and named operations.
 */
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
#include "game/death/TunnelsDeathAnimation.h"
#include "game/items/LighterBatteryIndicator.h"
#include "game/levels/AmbientSound.h"
#include "game/death/PosDeathDisplay.h"
#include "game/death/RagdollAnimatorBoneReset.h"

namespace lurk {

void RegisterDeathComponents(ComponentRegistry& registry) {
  // Each level's death inherits these through the registered base.
  registry.Add<DeathAnimation>("DeathAnimation", [](FieldSet<DeathAnimation>& f) {
    f.Field("BgEffectAlphaLimit", &DeathAnimation::BgEffectAlphaLimit);
    // TunnelsDeathAnimation::GoingRespawn starts this source again if it has stopped, and stops
    // gameOverMusic if that is playing.
    f.Field("ambientSound", &DeathAnimation::ambientSound);
    f.Field("getUpClips", &DeathAnimation::getUpClips);
    f.Field("counterAudio", &DeathAnimation::counterAudio);
    f.Field("gameOverMusic", &DeathAnimation::gameOverMusic);
    f.Field("getUpAudioSource", &DeathAnimation::getUpAudioSource);
    f.Field("sufferEffectAudioSource", &DeathAnimation::sufferEffectAudioSource);
    f.Field("thumpAudioSource", &DeathAnimation::thumpAudioSource);
    f.Field("fallCollider", &DeathAnimation::fallCollider);
    f.Field("fallBody", &DeathAnimation::fallBody);
    f.Field("obstacle", &DeathAnimation::obstacle);
    f.Field("deadCounterDisplay", &DeathAnimation::deadCounterDisplay);
    f.Field("exitMenu", &DeathAnimation::exitMenu);
    f.Field("gameOverDisplay", &DeathAnimation::gameOverDisplay);
    f.Field("inventoryMenu", &DeathAnimation::inventoryMenu);
    f.Field("optionsMenu", &DeathAnimation::optionsMenu);
    f.Field("pauseMenu", &DeathAnimation::pauseMenu);
    f.Field("posDeathDisplayCanvas", &DeathAnimation::posDeathDisplayCanvas);
    // The hospital wake-up passes this panel to the UI controller twice: first in
    // ToggleTouchControls, then in FinishWakeUp.
    f.Field("touchControls", &DeathAnimation::touchControls);
    f.Field("defaultCameraColorize", &DeathAnimation::defaultCameraColorize);
    f.Field("zeroBloodStage", &DeathAnimation::zeroBloodStage);
    f.Field("firstBloodStage", &DeathAnimation::firstBloodStage);
    f.Field("lastBloodStage", &DeathAnimation::lastBloodStage);
    // HospitalDeathAnimation::Killed reads the crouch state from here; left unset, the player
    // counts as standing.
    f.Field("crouch", &DeathAnimation::crouch);
    f.Field("playerObj", &DeathAnimation::playerObj);
    f.Field("secondPlayerObj", &DeathAnimation::secondPlayerObj);
    f.Field("fadeImg", &DeathAnimation::fadeImg);
    f.Field("painHUD", &DeathAnimation::painHUD);
    f.Field("player2DisabledIcons", &DeathAnimation::player2DisabledIcons);
    f.Field("posDeathDisplay", &DeathAnimation::posDeathDisplay);
    f.Field("perlinShake", &DeathAnimation::perlinShake);
    f.Field("deadCounterDisplayText", &DeathAnimation::deadCounterDisplayText);
    // The level deaths cast this to their own manager type. If it is unset or of another type,
    // their test for a stranded player comes out false and only running out of lives counts.
    f.Field("enemyManager", &DeathAnimation::enemyManager);
    // FinishWakeUp puts the camera's pitch on this object and the yaw on playerObj.
    f.Field("myParent", &DeathAnimation::myParent);
    f.Field("uiController", &DeathAnimation::uiController);
    f.Field("secondPlayerHorrificPositions", &DeathAnimation::secondPlayerHorrificPositions);
    // Operations are bound by string, so a rename of the method must leave the string alone or
    // change its users too.
    f.Method("ShowDeathStuff", &DeathAnimation::ShowDeathStuff);
    f.Method("ShowLastLiveWithDelay", &DeathAnimation::ShowLastLiveWithDelay);
    f.Method("ShowDeadLives", &DeathAnimation::ShowDeadLives).Method("DisablePerlin", &DeathAnimation::DisablePerlin);
  });
  registry.Add<TunnelsDeathAnimation, DeathAnimation>("TunnelsDeathAnimation", [](FieldSet<TunnelsDeathAnimation>& f) {
    f.Field("explanationText", &TunnelsDeathAnimation::explanationText);
    // Without an indicator the tunnels never treat the player as stranded; with one, a
    // currentLevel of 0 or less on a hard game does.
    f.Field("lighterBatteryIndicator", &TunnelsDeathAnimation::lighterBatteryIndicator);
    // May stay unset: the respawn then treats the level's ambience as switched on.
    f.Field("ambience", &TunnelsDeathAnimation::ambience);
  });
  registry.Add<HospitalDeathAnimation, DeathAnimation>("HospitalDeathAnimation", [](FieldSet<HospitalDeathAnimation>& f) {
    f.Field("initialFadeSpeed", &HospitalDeathAnimation::initialFadeSpeed);
    f.Field("firstBWEffectSpeed", &HospitalDeathAnimation::firstBWEffectSpeed);
    f.Field("explanationText", &HospitalDeathAnimation::explanationText);
    f.Field("wakeUpShake", &HospitalDeathAnimation::wakeUpShake).Field("wakeUpAnimator", &HospitalDeathAnimation::wakeUpAnimator);
    // Both ranges are magnitudes, since Killed picks the sign at random. The defaults are 0.5 to
    // 1.5 for the push and 0.2 to 0.6 for the torque on each axis.
    f.Field("flashlightPushForceRange", &HospitalDeathAnimation::flashlightPushForceRange);
    f.Field("flashlightStartTorqueRange", &HospitalDeathAnimation::flashlightStartTorqueRange);
    f.Field("holdingObject", &HospitalDeathAnimation::holdingObject);
    f.Method("ToggleTouchControls", &HospitalDeathAnimation::ToggleTouchControls);
    f.Method("RaisingWakeUpAnimation", &HospitalDeathAnimation::RaisingWakeUpAnimation);
    f.Method("FadeOutBWEffect", &HospitalDeathAnimation::FadeOutBWEffect);
    f.Method("FinishWakeUpAnimation", &HospitalDeathAnimation::FinishWakeUpAnimation);
    // FinishWakeUpAnimation schedules this operation with Invoke and the same string, so the two
    // spellings have to match.
    f.Method("FinishWakeUp", &HospitalDeathAnimation::FinishWakeUp);
  });
  registry.Add<PosDeathDisplay>("PosDeathDisplay", [](FieldSet<PosDeathDisplay>& f) {
    f.Field("text", &PosDeathDisplay::text).Field("playAgainButton", &PosDeathDisplay::playAgainButton);
    // UpdateDisplay replaces each "[n]" in this text; a format without one is shown unchanged.
    f.Field("textFormat", &PosDeathDisplay::textFormat);
  });
  registry.Add<RagdollAnimatorBoneReset>("RagdollAnimatorBoneReset", [](FieldSet<RagdollAnimatorBoneReset>& f) {
    // The three lists are matched by index, so inserting or removing a bone means doing the same
    // in the position and rotation lists.
    f.Field("resetBonesOnRagdoll", &RagdollAnimatorBoneReset::resetBonesOnRagdoll);
    f.Field("resetBonesPositionData", &RagdollAnimatorBoneReset::resetBonesPositionData);
    f.Field("resetBonesRotationData", &RagdollAnimatorBoneReset::resetBonesRotationData);
    f.Method("ResetRagdollBones", &RagdollAnimatorBoneReset::ResetRagdollBones);
  });
}

}  // namespace lurk
