/*
 * Drives the tunnels' tension cycle together with the lights that announce it. StartTension
 * flickers the lights out through Blink, brings the monster in, and GoneEnemy fades them back up
 * in a routine of its own. All these light changes go through SetLightIntensity, whose last value
 * UpdatingFrustum reads to decide how far the camera sees. The lighter affects the cycle in three
 * places: the ring used, an extra delay before the monster appears, and whether it may leave.
 */
#include "game/monster/THTunnelsManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/items/Lighter.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/levels/AmbientSound.h"
#include "game/net/GameNetworking.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

THTunnelsManager* THTunnelsManager::Current() {
  const GenericManager* manager = GenericManager::Instance.Get();
  return manager ? dynamic_cast<THTunnelsManager*>(manager->enemyManager.Get()) : nullptr;
}

bool THTunnelsManager::LighterLit() const {
  const Lighter* flame = lighter.Get();
  return flame && flame->IsLit();
}

// The manager's own camera handle wins; the level camera is used when that is unset.
Camera* THTunnelsManager::ViewCamera() const {
  if (Camera* own = cam.Get()) return own;
  const GenericManager* manager = GenericManager::Instance.Get();
  return manager ? manager->cam.Get() : nullptr;
}

void THTunnelsManager::Awake() {
  // Kept before UpdatingFrustum starts changing the far plane, as this is the value it restores.
  if (const Camera* view = ViewCamera()) _defaultFrustum = view->farClipPlane;
}

void THTunnelsManager::Start() {
  if (!tunnelsPlayerHand) tunnelsPlayerHand = TunnelsPlayerHand::Current();
  BeginTension(true);
}

bool THTunnelsManager::IsPlayerUp() {
  const GenericManager* manager = GenericManager::Instance.Get();
  const PlayerMovement* movement = manager ? manager->playerController.Get() : nullptr;
  return movement && movement->transform().position().y > UPPER_FLOOR_HEIGHT;
}

void THTunnelsManager::SetLightIntensity(float intensity) {
  Shader::SetGlobalFloat(Shader::EMISSION_MULT, intensity);
  _lastIntensity = intensity;
  const bool lit = intensity > 0;
  // Fog normally goes out with the lights, but stays on for PLAYER_2.
  RenderSettings::fog = lit || GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2;
  const ParticleSystem* first = bulbsParticles.empty() ? nullptr : bulbsParticles.front().Get();
  // The first glow speaks for the whole list: if it already matches, none are touched, which
  // spares switching every object on each frame of a fade.
  if (!first || first->isPlaying() == lit) return;
  for (const Handle<ParticleSystem>& glow : bulbsParticles)
    if (ParticleSystem* p = glow.Get()) p->gameObject().SetActive(lit);
}

Routine THTunnelsManager::SetLightsEnabledRoutine(bool active) {
  if (AmbientSound* ambience = ambientSound.Get()) {
    if (active)
      ambience->TurnOn();
    else
      ambience->TurnOff();
  }
  float intensity = active ? 0.0f : 1.0f;
  for (;;) {
    // The fade starts from the opposite end and is clamped to exactly 0 or 1, so the equality test
    // below is reliable. The speed must be positive for it to end: 0.5 gives a fade of two
    // seconds.
    intensity = active ? std::min(intensity + lightEnableSpeed * Time::deltaTime(), 1.0f)
                       : std::max(intensity - lightEnableSpeed * Time::deltaTime(), 0.0f);
    SetLightIntensity(intensity);
    if (intensity == (active ? 1.0f : 0.0f)) break;
    co_await NextFrame();
  }
  // Set only after the fade, so until then the lights still count as being in their former state.
  _isLightEnabled = active;
}

void THTunnelsManager::JustDisable() {
  SetLightIntensity(0);
  _isLightEnabled = false;
}

Routine THTunnelsManager::Blink() {
  if (AmbientSound* ambience = ambientSound.Get()) ambience->TurnOff();
  // A random start in the noise gives each blackout a different flicker pattern.
  float position = static_cast<float>(Random::Range(-1000, 1000));
  const float duration = blinkDurationRange.GetRandomValue();
  for (float elapsed = 0; elapsed < duration; elapsed += Time::deltaTime()) {
    position += Time::deltaTime() * blinkSpeed;
    // Smooth noise is cut at 0.5 into fully on or fully off: 0.49 is dark, 0.5 is lit. The
    // position moves with frame time, so the rhythm does not depend on the frame rate.
    SetLightIntensity(Mathf::PerlinNoise(position, 0) < 0.5f ? 0.0f : 1.0f);
    AudioSource* source = blinkAudioSource.Get();
    // A new sound is picked only once the last has ended, so the clips do not cut each other off.
    if (source && !source->isPlaying() && !blinkSounds.empty()) {
      source->clip = CommonUtils::RandomItem(blinkSounds);
      source->Play();
    }
    co_await NextFrame();
  }
  _isLightEnabled = false;
  // The flicker may stop on a lit frame, so darkness is forced at the end.
  SetLightIntensity(0);
}

Routine THTunnelsManager::UpdatingFrustum() {
  while (!TrainArriving) {
    const GenericManager* manager = GenericManager::Instance.Get();
    const BoxCollider* area = viewFarTrigger.Get();
    const PlayerMovement* movement = manager ? manager->playerController.Get() : nullptr;
    _onTrigger = area && movement &&
                 area->Contains(movement->transform().position());
    if (Camera* view = ViewCamera())
      view->farClipPlane =
          _lastIntensity <= 0 && !_onTrigger && GameSettings::IsHandheld() ? lightsOffSeeFrustum : _defaultFrustum;
    co_await NextFrame();
  }
  // The train's arrival ends the loop, possibly with the short distance still set, so the full one
  // is restored here.
  if (Camera* view = ViewCamera()) view->farClipPlane = _defaultFrustum;
}

void THTunnelsManager::ShowFarMessage() {
  if (GenericManager* manager = GenericManager::Instance.Get()) manager->ShowHint("far_away");
}

bool THTunnelsManager::IsEnemySeemByCamera() const {
  const GenericManager* manager = GenericManager::Instance.Get();
  const GameObject* monster = manager ? manager->enemyObject.Get() : nullptr;
  // This is a frustum test with no check for walls, so a monster hidden behind one still counts as
  // seen and stays.
  return monster && monster->activeInHierarchy() && InCameraView(ViewCamera(), monster->transform().position());
}

bool THTunnelsManager::TryAppear(bool useVerification) {
  MinMaxRange range = IsPlayerUp() ? upAppearDistanceRange : appearDistanceRange;
  // An unlit lighter overrides the choice by floor, so the short ring applies upstairs and
  // downstairs alike.
  if (!LighterLit()) range = appearShortDistanceRange;
  NavigationHit hit;
  if (!CandidatePoint(range, hit)) return false;
  // Only the distance check is dropped when AppearLoop loosens the attempt. The reachability test
  // below always applies, so a point snapped off the ring can be used but a cut-off one cannot.
  if (useVerification) {
    const float d = CommonUtils::Get2DSqrDistance(hit.position, PlayerPosition());
    if (d < range.rangeStart * range.rangeStart || d > range.rangeEnd * range.rangeEnd) return false;
  }
  const GenericManager* manager = GenericManager::Instance.Get();
  if (!manager || !manager->CanReachPlayerFrom(hit)) return false;
  Appear(hit.position);
  return true;
}

void THTunnelsManager::GoneEnemy() {
  THManagerBase::GoneEnemy();
  // Nothing to do if the lights are on. In hard mode they stay out after the first blackout until
  // the train has arrived.
  if (_isLightEnabled || (IsHard && !TrainArrived)) return;
  // Runs beside the cycle, so the rest in StartTension begins without waiting for the fade.
  StartRoutine(SetLightsEnabledRoutine(true));
}

Routine THTunnelsManager::StartTension(bool useFirstDelay) {
  running = true;
  _phase = Phase::Delay;
  if (useFirstDelay) {
    // The first wave waits until the player has interacted with something, then for the first
    // delay, and then for the usual delay as well. A restart through Disappear skips the first
    // two.
    co_await Until([this] {
      const TunnelsPlayerHand* hand = tunnelsPlayerHand.Get();
      return hand && hand->InteractionCount() > 0;
    });
    co_await Seconds(firstAppearDelay.GetRandomValue());
  }
  co_await Seconds(GetRandomAppearDelay());
  for (;;) {
    _phase = Phase::Delay;
    // Lights that are already out are not flickered again, and after the train has arrived there
    // are no more blackouts.
    if (_isLightEnabled && !TrainArrived) co_await Blink();
    if (!LighterLit()) co_await Seconds(LIGHTER_OFF_APPEAR_DELAY);
    co_await AppearLoop();
    co_await Seconds(GetRandomDisappearDelay());
    // The monster leaves only while the lighter is lit and the monster is out of view, so a player
    // in the dark keeps it around.
    co_await VanishWait([this] { return LighterLit(); }, [this] { return IsEnemySeemByCamera(); });
    GoneEnemy();
    _phase = Phase::Resting;
    co_await Seconds(GetRandomAppearDelay());
  }
}

}  // namespace lurk
