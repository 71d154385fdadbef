/*
 * Registers the player components under string names, each with the fields and methods it exposes,
 * and adds the player's fields to the GenericManager hub. A component with a registered base names
 * that base as the second template argument and lists only its own additions. Each base is added
 * before the classes derived from it. The names are plain strings, separate from the C++
 * identifiers, so renaming a member in code leaves its registered name as it was.
 */
#include "game/player/PlayerComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/player/CameraLook.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/CameraSystem.h"
#include "game/player/CameraViewAnim.h"
#include "game/player/Crouch.h"
#include "game/player/FarmRunLoader.h"
#include "game/player/GroundSurface.h"
#include "game/player/HorrorLoader.h"
#include "game/player/KeyboardHelper.h"
#include "game/player/LadderClimb.h"
#include "game/player/LadderDownTrigger.h"
#include "game/player/MoveBob.h"
#include "game/player/MoveBobSecond.h"
#include "game/player/PerlinShake.h"
#include "game/player/PlayerFootstepSound.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SecondFootstepSound.h"
#include "game/player/SecondPlayerMovement.h"
#include "game/player/SensitivitySlider.h"
#include "game/player/SimpleFallSound.h"
#include "game/player/SimpleTrigger.h"
#include "game/player/StandardControls.h"
#include "game/player/TouchLookField.h"
#include "game/player/VirtualJoystick.h"

namespace lurk {

// Each entry pairs a string with a member pointer. The compiler checks the pointer but not the
// string, so a misspelt name still builds. A new editor-set field needs its own line here as well
// as its declaration in the class.
void RegisterPlayerComponents(ComponentRegistry& registry) {
  // Holds the tuning shared by both players' movement classes. Run-time state such as inputVector,
  // which LadderClimb reads, is not listed.
  registry.Add<SimplePlayerMovement>("SimplePlayerMovement", [](FieldSet<SimplePlayerMovement>& f) {
    using S = SimplePlayerMovement;
    f.Field("globalSpeedMult", &S::globalSpeedMult).Field("camTransform", &S::camTransform);
    f.Field("accelerationSmoothTime", &S::accelerationSmoothTime).Field("diagonalRunLimit", &S::diagonalRunLimit);
    f.Field("diagonalRunMult", &S::diagonalRunMult).Field("doorPushForce", &S::doorPushForce);
    f.Field("downReachSubtractor", &S::downReachSubtractor).Field("reverseRunMult", &S::reverseRunMult);
    f.Field("runSpeed", &S::runSpeed).Field("walkSpeed", &S::walkSpeed);
  });
  // Adds only the crouch handle and speed; the walking and running values belong to the base entry
  // above.
  registry.Add<PlayerMovement, SimplePlayerMovement>("PlayerMovement", [](FieldSet<PlayerMovement>& f) {
    f.Field("crouch", &PlayerMovement::crouch).Field("crouchSpeed", &PlayerMovement::crouchSpeed);
  });
  // The big and small speeds are fields of their own, beside the base's runSpeed and walkSpeed and
  // not in place of them.
  registry.Add<SecondPlayerMovement, SimplePlayerMovement>("SecondPlayerMovement", [](FieldSet<SecondPlayerMovement>& f) {
    using S = SecondPlayerMovement;
    f.Field("runBigSpeed", &S::runBigSpeed).Field("walkBigSpeed", &S::walkBigSpeed);
    f.Field("runSmallSpeed", &S::runSmallSpeed).Field("walkSmallSpeed", &S::walkSmallSpeed);
  });
  registry.Add<SimpleTrigger>("SimpleTrigger", [](FieldSet<SimpleTrigger>& f) {
    f.Field("enterEvent", &SimpleTrigger::enterEvent).Field("exitEvent", &SimpleTrigger::exitEvent);
  });
  registry.Add<VirtualJoystick>("VirtualJoystick", [](FieldSet<VirtualJoystick>& f) {
    f.Field("firstImg", &VirtualJoystick::firstImg).Field("jsImg", &VirtualJoystick::jsImg);
    f.Field("runLoader", &VirtualJoystick::runLoader);
    f.Method("ForceReset", &VirtualJoystick::ForceReset);
  });
  // Looking, which PerlinShake::Wanted reads, is live state and is not exposed.
  registry.Add<TouchLookField>("TouchLookField", [](FieldSet<TouchLookField>& f) {
    f.Field("sensitivitySlider", &TouchLookField::sensitivitySlider);
    f.Method("ResetTouchLook", &TouchLookField::ResetTouchLook);
  });
  // This sensitivitySlider handle is separate from the ones in TouchLookField and GenericManager;
  // setting one does not set the others.
  registry.Add<StandardControls>("StandardControls", [](FieldSet<StandardControls>& f) {
    f.Field("sensitivitySlider", &StandardControls::sensitivitySlider);
    f.Field("runLoader", &StandardControls::runLoader).Field("uiController", &StandardControls::uiController);
  });
  // The key pictures are not fields: KeyboardHelper::Start finds them by child name, so renaming
  // those children breaks the link without any change here.
  registry.Add<KeyboardHelper>("KeyboardHelper", [](FieldSet<KeyboardHelper>& f) {
    f.Field("uiController", &KeyboardHelper::uiController);
    f.Method("ActivateInventoryTutorial", &KeyboardHelper::ActivateInventoryTutorial);
  });
  // The yaw lock and its range are left out because LadderClimb sets them at run time, when the
  // player is caught and released.
  registry.Add<CameraLook>("CameraLook", [](FieldSet<CameraLook>& f) {
    f.Field("maximumY", &CameraLook::maximumY).Field("minimumY", &CameraLook::minimumY);
    f.Field("smoothing", &CameraLook::smoothing).Field("defaultYRotation", &CameraLook::defaultYRotation);
    f.Field("camTransform", &CameraLook::camTransform);
  });
  registry.Add<SensitivitySlider>("SensitivitySlider", [](FieldSet<SensitivitySlider>& f) {
    f.Field("slider", &SensitivitySlider::slider);
  });
  registry.Add<CameraSystem>("CameraSystem", [](FieldSet<CameraSystem>& f) {
    f.Field("meshTester", &CameraSystem::meshTester).Field("cameras", &CameraSystem::cameras);
    f.Field("unlitShader", &CameraSystem::unlitShader);
  });
  registry.Add<CameraViewAnim>("CameraViewAnim", [](FieldSet<CameraViewAnim>& f) {
    f.Field("canvasGroup", &CameraViewAnim::canvasGroup).Field("counterText", &CameraViewAnim::counterText);
  });
  // ToggleCrouch is reachable by name here and is also called directly by LadderClimb, which uses
  // it to stand the player up before a descent. A change to its behaviour affects both routes.
  registry.Add<Crouch>("Crouch", [](FieldSet<Crouch>& f) {
    f.Field("deathAnimation", &Crouch::deathAnimation).Field("crouchAnimMaxSpeedAuto", &Crouch::crouchAnimMaxSpeedAuto);
    f.Field("crouchAnimSmooth", &Crouch::crouchAnimSmooth).Field("crouchDownHeight", &Crouch::crouchDownHeight);
    f.Field("deathAnimationGroundPadding", &Crouch::deathAnimationGroundPadding);
    f.Field("crouchButton", &Crouch::crouchButton).Field("runButton", &Crouch::runButton);
    f.Field("downSprite", &Crouch::downSprite).Field("upSprite", &Crouch::upSprite);
    f.Field("camAnimCrouch", &Crouch::camAnimCrouch).Field("camTransform", &Crouch::camTransform);
    f.Method("ToggleCrouch", &Crouch::ToggleCrouch).Method("ForceReset", &Crouch::ForceReset);
  });
  // Lists every editor-set field of the ladder. PlayerCatch is public too but is left out, since
  // the climbing code sets and clears it itself.
  registry.Add<LadderClimb>("LadderClimb", [](FieldSet<LadderClimb>& f) {
    using L = LadderClimb;
    f.Field("camLook", &L::camLook).Field("crouch", &L::crouch).Field("crouchButton", &L::crouchButton);
    f.Field("releaseButton", &L::releaseButton).Field("farmFootsteps", &L::farmFootsteps).Field("runButton", &L::runButton);
    f.Field("downTransform", &L::downTransform).Field("upTransform", &L::upTransform);
    f.Field("upDownstairsLerpTransform", &L::upDownstairsLerpTransform);
    f.Field("lerpToDownstairsPerlinPivot", &L::lerpToDownstairsPerlinPivot);
    f.Field("lerpToDownstairsPerlinRotationInfluence", &L::lerpToDownstairsPerlinRotationInfluence);
    f.Field("lerpToDownstairsPerlinFade", &L::lerpToDownstairsPerlinFade);
    f.Field("lerpToDownstairsPerlinMagnitude", &L::lerpToDownstairsPerlinMagnitude);
    f.Field("lerpToDownstairsPerlinRoughness", &L::lerpToDownstairsPerlinRoughness);
    f.Field("lerpToDownstairsPositionSpeed", &L::lerpToDownstairsPositionSpeed);
    f.Field("lerpToDownstairsRotDelay", &L::lerpToDownstairsRotDelay).Field("lockCameraRange", &L::lockCameraRange);
    // This angle and lockCameraRange are read once, in LadderClimb::Start, so changing them later
    // does not move the yaw windows. The climb speed, sensitivity and reach distance are read at
    // each use and take effect at once.
    f.Field("playerGoingToLadderAngle", &L::playerGoingToLadderAngle);
    f.Field("reachConsiderationDistance", &L::reachConsiderationDistance).Field("climbSpeed", &L::climbSpeed);
    f.Field("sensitivity", &L::sensitivity).Field("lerpToCenterSpeed", &L::lerpToCenterSpeed);
    // Only the calls meant to be made by name are listed. The two down-trigger calls are missing
    // because LadderDownTrigger makes them directly through its ladder handle.
    f.Method("SetPlayerOnFloor", &L::SetPlayerOnFloor).Method("NotifyPlayerDead", &L::NotifyPlayerDead);
  });
  // The handle has to be set for the volume to have any effect, as both of its trigger handlers
  // test it first.
  registry.Add<LadderDownTrigger>("LadderDownTrigger", [](FieldSet<LadderDownTrigger>& f) {
    f.Field("ladder", &LadderDownTrigger::ladder);
  });
  registry.Add<RunLoader>("RunLoader", [](FieldSet<RunLoader>& f) {
    f.Field("runButton", &RunLoader::runButton).Field("loadImg", &RunLoader::loadImg).Field("joystick", &RunLoader::joystick);
    f.Method("StartRun", &RunLoader::StartRun);
  });
  // No field function is passed, so this entry adds nothing of its own to what RunLoader
  // registers.
  registry.Add<FarmRunLoader, RunLoader>("FarmRunLoader");
  // Registered without a base, unlike FarmRunLoader, which is why runButton and loadImg are listed
  // again here.
  registry.Add<HorrorLoader>("HorrorLoader", [](FieldSet<HorrorLoader>& f) {
    using H = HorrorLoader;
    f.Field("twoPlayerLink", &H::twoPlayerLink).Field("runButton", &H::runButton).Field("loadImg", &H::loadImg);
    f.Field("woundImg", &H::woundImg).Field("woundImgRadius", &H::woundImgRadius);
    f.Field("reloadSpeed", &H::reloadSpeed).Field("fadeSpeed", &H::fadeSpeed);
    f.Method("Reload", &H::Reload);
  });
  // Five of these, the two amounts, the two animation speeds and the camera angle factor, are
  // overwritten by MoveBobSecond::SetSpeedProfile. On that component the values set here last only
  // until its first call.
  registry.Add<SimpleMoveBob>("SimpleMoveBob", [](FieldSet<SimpleMoveBob>& f) {
    using B = SimpleMoveBob;
    f.Field("amount", &B::amount).Field("amountRunning", &B::amountRunning);
    f.Field("angleCameraMult", &B::angleCameraMult);
    f.Field("animationFadeTransitionSpeed", &B::animationFadeTransitionSpeed);
    f.Field("animationSpeed", &B::animationSpeed).Field("animationSpeedRunning", &B::animationSpeedRunning);
    f.Field("fadeTransitionSpeed", &B::fadeTransitionSpeed).Field("minimumPlayerSpeed", &B::minimumPlayerSpeed);
    f.Field("pivot", &B::pivot);
  });
  // If crouch is left empty, MoveBob::Targets skips its crouch branch and the two crouch values go
  // unused.
  registry.Add<MoveBob, SimpleMoveBob>("MoveBob", [](FieldSet<MoveBob>& f) {
    f.Field("crouch", &MoveBob::crouch).Field("amountClimb", &MoveBob::amountClimb);
    f.Field("amountCrouch", &MoveBob::amountCrouch).Field("animationSpeedClimb", &MoveBob::animationSpeedClimb);
    f.Field("animationSpeedCrouch", &MoveBob::animationSpeedCrouch);
  });
  // The big and small sets must stay complete: SetSpeedProfile copies all five values of the
  // chosen set, so one left at its default shows up as soon as that form is selected.
  registry.Add<MoveBobSecond, SimpleMoveBob>("MoveBobSecond", [](FieldSet<MoveBobSecond>& f) {
    using M = MoveBobSecond;
    f.Field("amountBig", &M::amountBig).Field("amountRunningBig", &M::amountRunningBig);
    f.Field("angleCameraMultBig", &M::angleCameraMultBig).Field("animationSpeedBig", &M::animationSpeedBig);
    f.Field("animationSpeedRunningBig", &M::animationSpeedRunningBig);
    f.Field("amountSmall", &M::amountSmall).Field("amountRunningSmall", &M::amountRunningSmall);
    f.Field("angleCameraMultSmall", &M::angleCameraMultSmall).Field("animationSpeedSmall", &M::animationSpeedSmall);
    f.Field("animationSpeedRunningSmall", &M::animationSpeedRunningSmall);
  });
  // The moveBob handle ties the footsteps to a bob component, so it is set per player along with
  // the sounds.
  registry.Add<SimpleFootstepSound>("SimpleFootstepSound", [](FieldSet<SimpleFootstepSound>& f) {
    using F = SimpleFootstepSound;
    f.Field("dirtStepSounds", &F::dirtStepSounds).Field("stepSounds", &F::stepSounds);
    f.Field("audioSource", &F::audioSource).Field("checkTerrain", &F::checkTerrain).Field("moveBob", &F::moveBob);
  });
  // Adds the ladder clips to the base's step sounds; LadderClimb asks this component for the
  // descent clip when the player steps on from the top.
  registry.Add<PlayerFootstepSound, SimpleFootstepSound>("PlayerFootstepSound", [](FieldSet<PlayerFootstepSound>& f) {
    f.Field("downToLadderClip", &PlayerFootstepSound::downToLadderClip);
    f.Field("ladderSounds", &PlayerFootstepSound::ladderSounds).Field("crouch", &PlayerFootstepSound::crouch);
  });
  registry.Add<SecondFootstepSound, SimpleFootstepSound>("SecondFootstepSound", [](FieldSet<SecondFootstepSound>& f) {
    using S = SecondFootstepSound;
    f.Field("bigVolume", &S::bigVolume).Field("smallVolume", &S::smallVolume);
    f.Field("bigStepSounds", &S::bigStepSounds).Field("smallStepSounds", &S::smallStepSounds);
  });
  // The registered name Active keeps the member's capital letter. PerlinShake::Wanted tests this
  // flag, so clearing it stops the sway from being wanted whatever the player is doing.
  registry.Add<SimplePerlinShake>("SimplePerlinShake", [](FieldSet<SimplePerlinShake>& f) {
    using P = SimplePerlinShake;
    f.Field("Active", &P::Active).Field("fadeInSpeed", &P::fadeInSpeed).Field("fadeOutSpeed", &P::fadeOutSpeed);
    f.Field("magnitude", &P::magnitude).Field("roughness", &P::roughness).Field("pivot", &P::pivot);
    f.Field("rotationInfluence", &P::rotationInfluence);
  });
  // Leaving touchLookField empty is allowed, but then looking around no longer holds the sway
  // back.
  registry.Add<PerlinShake, SimplePerlinShake>("PerlinShake", [](FieldSet<PerlinShake>& f) {
    f.Field("touchLookField", &PerlinShake::touchLookField);
  });
  // SetActive here is looked up on the component itself; it is not the GameObject call of the same
  // name that KeyboardHelper uses on its pictures.
  registry.Add<SimpleFallSound>("SimpleFallSound", [](FieldSet<SimpleFallSound>& f) {
    f.Field("audioSource", &SimpleFallSound::audioSource);
    f.Method("SetActive", &SimpleFallSound::SetActive);
  });
  registry.Add<GroundSurface>("GroundSurface", [](FieldSet<GroundSurface>& f) {
    f.Field("groundType", &GroundSurface::groundType);
  });
}

// Adds to a field set that the caller already holds and does not register GenericManager itself,
// so the hub's other fields can be added elsewhere.
void AddPlayerHubFields(FieldSet<GenericManager>& f) {
  using G = GenericManager;
  // The fields come in pairs, the plain name and the same name ending in 2. A new per-player field
  // needs both halves, since each is registered separately.
  f.Field("cam", &G::cam).Field("cam2", &G::cam2).Field("camLook", &G::camLook).Field("camLook2", &G::camLook2);
  f.Field("characterController", &G::characterController).Field("characterController2", &G::characterController2);
  f.Field("playerController", &G::playerController).Field("playerController2", &G::playerController2);
  f.Field("sensitivitySlider", &G::sensitivitySlider).Field("standardControls", &G::standardControls);
  // These two have no counterpart in this list for the first player.
  f.Field("secondFootstepSound", &G::secondFootstepSound).Field("moveBobSecond", &G::moveBobSecond);
}

}  // namespace lurk
