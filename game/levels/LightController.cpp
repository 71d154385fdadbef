/*
 * Drives the hospital's lights through three levels and the transitions between them. Brightness
 * goes to a global shader value, while the level, the fuse box, its hum and the computer are kept
 * in step around it. Fades and flickers run as routines that advance once per frame: one handle
 * holds the current fade, another is shared by both kinds of blink. Starting a fade first stops
 * what is running, and starting a blink replaces the blink before it. A normal blink ends in
 * darkness with the fuse box off, the J blink ends fully lit.
 */
#include "game/levels/LightController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/items/FlashlightController.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/levels/AmbientSound.h"
#include "game/monster/THManagerBase.h"
#include "game/net/GameNetworking.h"
#include "game/world/Computer.h"
#include "game/world/FuseBox.h"

namespace lurk {

namespace {
// A flicker's noise starts at a random place so no two flickers look the same.
float RandomNoiseSeed() { return static_cast<float>(Random::Range(-1000, 1000)); }

// Without a manager the hint is dropped silently.
void ShowHintNow(const char* id) {
  if (GenericManager* manager = GenericManager::Instance.Get()) manager->ShowHint(id);
}
}  // namespace

void LightController::Awake() { Instance = this; }

void LightController::Start() {
  // The second player starts with the first blackout counted as done, so BlinkRoutine skips the
  // flashlight check for them.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2) _firstTime = false;
  if (GameNetworking::HorrificOnline()) {
    _lightIntensity = LightLevel::LOW;
    UpdateLightMult(0);
  }
}

void LightController::OnDisable() {
  _animating = false;
  _blinking = false;
}

// HIGH returns early because the computer may stay on only at full light. MID and LOW both shut it
// down, so a single dip in a flicker is enough to turn the screen off.
void LightController::SetLightIntensity(LightLevel level) {
  _lightIntensity = level;
  switch (level) {
    case LightLevel::HIGH: UpdateLightMult(1); return;
    case LightLevel::MID: UpdateLightMult(midIntensity); break;
    case LightLevel::LOW: UpdateLightMult(0); break;
  }
  ShutDownComputer();
}

void LightController::ShutDownComputer() {
  if (Computer* screen = computer.Get()) screen->Shutdown();
}

// The field and the shader value are set together, so a fade can continue from the brightness
// actually shown.
void LightController::UpdateLightMult(float value) {
  _currentLightIntensity = value;
  Shader::SetGlobalFloat(EMISSION_MULT, value);
}

AudioSource* LightController::FuseBoxHum() const {
  const FuseBox* box = fuseBox.Get();
  return box ? box->audioSource.Get() : nullptr;
}

// A missing fuse box counts as active, so a scene without one still fades and flickers to the end.
bool LightController::FuseBoxActive() const {
  const FuseBox* box = fuseBox.Get();
  return !box || box->Active();
}

void LightController::SetFuseBoxActive(bool active) {
  if (FuseBox* box = fuseBox.Get()) box->SetActive(active);
}

// The cast gives null for any other kind of hand, which then counts as not holding a flashlight.
bool LightController::HoldsFlashlight() const {
  const GenericManager* manager = GenericManager::Instance.Get();
  const auto* hand = manager ? dynamic_cast<const HospitalPlayerHand*>(manager->playerHand.Get()) : nullptr;
  return hand && hand->HoldingFlashlight();
}

bool LightController::FlashlightOn() const {
  const FlashlightController* flashlight = flashlightController.Get();
  return flashlight && flashlight->IsLightOn();
}

// A stopped blink may have halted on MID, so the light goes back to HIGH and the hum to 0. A
// stopped fade keeps its brightness, and the next one carries on from there without a jump.
void LightController::StopAnyAnimations() {
  if (IsRunning(_blinkRoutine)) {
    StopRoutine(_blinkRoutine);
    SetLightIntensity(LightLevel::HIGH);
    if (AudioSource* hum = FuseBoxHum()) hum->volume = 0;
    _blinking = false;
  } else if (IsRunning(_fadeRoutine)) {
    StopRoutine(_fadeRoutine);
    _animating = false;
  }
}

void LightController::StartDisableAnimation() {
  StopAnyAnimations();
  if (AmbientSound* ambience = ambientSound.Get()) ambience->TurnOff();
  // The level drops at once; the emission follows in the fade.
  _lightIntensity = LightLevel::LOW;
  // Writing the level directly bypasses SetLightIntensity, which would cut the emission at once,
  // so the computer has to be shut down by hand.
  ShutDownComputer();
  if (THManagerBase* tension = enemyManager.Get()) tension->Disappear();
  _fadeRoutine = StartRoutine(FadeOutRoutine());
}

void LightController::StartEnableAnimation() {
  StopAnyAnimations();
  if (AmbientSound* ambience = ambientSound.Get()) ambience->TurnOn();
  _lightIntensity = LightLevel::HIGH;
  // The box is switched on before the fade so that it is already active while light and hum rise.
  SetFuseBoxActive(true);
  _fadeRoutine = StartRoutine(FadeInRoutine());
}

Routine LightController::FadeOutRoutine() {
  _animating = true;
  while (FuseBoxActive()) {
    _currentLightIntensity = CommonUtils::LinearApproximationDown(_currentLightIntensity, 0, animationSpeed);
    UpdateLightMult(_currentLightIntensity);
    AudioSource* hum = FuseBoxHum();
    if (hum) hum->volume = CommonUtils::LinearApproximationDown(hum->volume, 0, animationSpeed);
    // The box goes off only once both the light and the hum have reached 0; without a hum the
    // light alone decides.
    if (_currentLightIntensity <= 0 && (!hum || hum->volume <= 0)) {
      SetFuseBoxActive(false);
      break;
    }
    co_await NextFrame();
  }
  _animating = false;
}

Routine LightController::FadeInRoutine() {
  _animating = true;
  for (;;) {
    _currentLightIntensity = CommonUtils::LinearApproximationUp(_currentLightIntensity, 1, animationSpeed);
    UpdateLightMult(_currentLightIntensity);
    AudioSource* hum = FuseBoxHum();
    if (hum) hum->volume = CommonUtils::LinearApproximationUp(hum->volume, 1, animationSpeed);
    // The exact comparison relies on LinearApproximationUp landing on 1 itself; a value that
    // stopped just short would keep the loop running.
    if (_currentLightIntensity == 1 && (!hum || hum->volume == 1)) break;
    co_await NextFrame();
  }
  _animating = false;
}

void LightController::FlickerStep(float position) {
  // Noise of 0.4 gives MID, 0.5 or more gives HIGH.
  SetLightIntensity(Mathf::PerlinNoise(position, 0) < 0.5f ? LightLevel::MID : LightLevel::HIGH);
  AudioSource* source = blinkAudioSource.Get();
  // A new sound starts only after the last has ended, so clips don't overlap, and an empty list is
  // never picked from.
  if (source && !source->isPlaying() && !blinkSounds.empty()) {
    source->clip = CommonUtils::RandomItem(blinkSounds);
    source->Play();
  }
}

// The noise seed is drawn before the duration: a seeded run's random sequence depends on that order.
Routine LightController::Flicker(const MinMaxRange& durationRange, bool endWhenPowerFails) {
  float position = RandomNoiseSeed();
  const float duration = durationRange.GetRandomValue();
  float elapsed = 0;
  while (elapsed < duration && (!endWhenPowerFails || FuseBoxActive())) {
    // Scaled by frame time, so the flicker's pace doesn't depend on the frame rate: at blinkSpeed
    // 2, a 0.05 s frame moves 0.1 along the noise.
    position += blinkSpeed * Time::deltaTime();
    FlickerStep(position);
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
}

void LightController::StartBlink() {
  // The handle is shared with StartJBlink, so either blink replaces the other.
  if (IsRunning(_blinkRoutine)) StopRoutine(_blinkRoutine);
  _blinkRoutine = StartRoutine(BlinkRoutine());
}

Routine LightController::BlinkRoutine() {
  _blinking = true;
  if (AmbientSound* ambience = ambientSound.Get()) ambience->TurnOff();
  co_await Flicker(blinkDurationRange, true);
  // The flicker can end on MID or HIGH, so darkness is set explicitly.
  SetLightIntensity(LightLevel::LOW);
  SetFuseBoxActive(false);
  if (AudioSource* hum = FuseBoxHum()) hum->volume = 0;
  _blinking = false;
  if (_firstTime) {
    // Cleared before the wait, so a blink restarted meanwhile doesn't repeat the check.
    _firstTime = false;
    co_await Seconds(delayToCheckFlashlight);
    if (HoldsFlashlight() && !FlashlightOn()) Invoke("ShowMustTurnOnHint", MUST_TURN_ON_HINT_DELAY);
  }
}

void LightController::ShowMustTurnOnHint() {
  // Checked again because the flashlight may have been switched on during the delay.
  if (!FlashlightOn()) ShowHintNow("must_turn_on");
}

void LightController::StartJBlink() {
  if (IsRunning(_blinkRoutine)) StopRoutine(_blinkRoutine);
  _blinkRoutine = StartRoutine(JBlinkRoutine());
}

Routine LightController::JBlinkRoutine() {
  _blinking = true;
  // Passing false lets this flicker run its full time even with the fuse box off.
  co_await Flicker(jBlinkDurationRange, false);
  SetLightIntensity(LightLevel::HIGH);
  _blinking = false;
  Invoke("ShowLightsWrongHint", LIGHTS_WRONG_HINT_DELAY);
  // Both delays count from this moment, hence the sum: with 2 and 5 seconds the hints would come
  // at 2 and 7.
  Invoke("ShowNeedFlashlightHint", LIGHTS_WRONG_HINT_DELAY + NEED_FLASHLIGHT_HINT_DELAY);
}

void LightController::ShowLightsWrongHint() { ShowHintNow("lights_wrong"); }

void LightController::ShowNeedFlashlightHint() {
  // Tested when the hint is due, so a flashlight picked up in the meantime suppresses it.
  if (!HoldsFlashlight()) ShowHintNow("need_flashlight");
}

}  // namespace lurk
