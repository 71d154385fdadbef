/*
 * Holds the power state and the count of restarts. _active drives the indicator lights and the
 * hum, while _attempts reaching maximumAttempts is what makes the box broken, so Broke fills the
 * count at once and leaves the power cut to BreakNow. Sparks and break hints go through
 * AlarmEffects, which plays the alarm directly offline and by client RPC in a network game.
 * TryTurnOn does not set _active itself: a counted restart tells the monster to disappear.
 */
#include "game/world/FuseBox.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GenericManager.h"
#include "game/items/GlowObject.h"
#include "game/levels/LightController.h"
#include "game/monster/THManagerBase.h"
#include "game/net/GameNetworking.h"

namespace lurk {

FuseBox::FuseBox() : NetworkBehaviour("FuseBox") {
  // The name must match the string AlarmEffects sends.
  DeclareClientRpc("PlayAlamEffectsRPC", NetChannel::Reliable, &FuseBox::PlayAlamEffectsRPC);
}

void FuseBox::Start() {
  if (!lightController) lightController = LightController::Instance;
  if (const GenericManager* manager = GenericManager::Instance.Get(); manager && !enemyManager)
    enemyManager = manager->enemyManager;
  // The host of a two-player game cannot restore power: no hints about restarts.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) {
    if (GlowObject* glow = glowObject.Get()) glow->RemoveGlow();
    _hintDisplayed = true;
  }
  // A Horrific two-player game plays in the dark from the start; a stored Horrific
  // preference alone does not darken a one-player run.
  if (GameNetworking::HorrificOnline()) {
    _attempts = maximumAttempts;
    SetActive(false);
  } else {
    SetActive(_active);
  }
}

void FuseBox::SetActive(bool value) {
  _active = value;
  for (size_t i = 0; i < lights.size(); ++i) {
    MeshRenderer* light = lights[i].Get();
    if (!light || !light->material()) continue;
    // Renderers past the first four keep the off colour even when powered.
    light->material()->emissionColor = value && i < INDICATOR_LIGHTS ? lightOnColor : lightOffColor;
  }
  AudioSource* hum = audioSource.Get();
  if (!hum) return;
  // The playing check keeps a second SetActive(true) from restarting the hum.
  if (value && !hum->isPlaying()) hum->Play();
  if (!value) hum->Stop();
}

void FuseBox::TryTurnOn() {
  GenericManager* manager = GenericManager::Instance.Get();
  if (_active) {
    if (manager) manager->ShowHint("fuse_box_on");
    return;
  }
  // The host's try gives sparks and a hint but uses up no attempt.
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) {
    AlarmEffects();
    if (manager) manager->ShowHintDelayed("fuse_box_not_working");
    return;
  }
  const LightController* building = lightController.Get();
  // A press while the lights blink is ignored before the count, so it costs no attempt.
  if (building && building->Blinking()) return;
  ++_attempts;
  // With a maximum of 3, the first and second tries send the monster away; the third and later
  // ones only spark.
  if (_attempts < maximumAttempts) {
    if (THManagerBase* tension = enemyManager.Get()) tension->Disappear();
    return;
  }
  const AudioSource* zap = audioSourceZap.Get();
  // Presses during a running zap do not stack further alarms.
  if (!zap || !zap->isPlaying()) AlarmEffects();
}

void FuseBox::AlarmEffects() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    PlayAlarm();
  else
    SendClientRpc("PlayAlamEffectsRPC");
  // Alarms before the box is broken give no hints, and _hintDisplayed limits the pair to one
  // showing.
  if (!IsBroken() || _hintDisplayed) return;
  _hintDisplayed = true;
  if (GenericManager* manager = GenericManager::Instance.Get()) {
    manager->ShowHintDelayed("fuse_box_off", FUSE_BOX_OFF_HINT_DELAY);
    manager->ShowHintDelayed("permanent_off", PERMANENT_OFF_HINT_DELAY);
  }
}

void FuseBox::PlayAlamEffectsRPC() { PlayAlarm(); }

void FuseBox::PlayAlarm() {
  if (ParticleSystem* sparks = particles.Get()) sparks->Play();
  if (AudioSource* zap = audioSourceZap.Get()) zap->Play();
}

void FuseBox::Broke() {
  // Makes IsBroken() true at once, in a network game too, before any light fails.
  _attempts = maximumAttempts;
  // In a two-player game the monster player's side runs the darkness.
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::OFF) return;
  Invoke("BreakNow", brokeDelayRange.GetRandomValue());
}

void FuseBox::BreakNow() {
  // The power may have failed during the random delay; then there is nothing left to cut.
  if (!_active) return;
  AlarmEffects();
  if (GlowObject* glow = glowObject.Get()) glow->RemoveGlow();
  if (LightController* building = lightController.Get()) building->StartDisableAnimation();
}

}  // namespace lurk
