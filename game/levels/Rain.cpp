/*
 * Runs the farm's storm: schedules the rain, keeps the thunder going, and mixes the sounds every
 * frame by where the player is and how the game stands. Start picks the path by network role: a
 * one-player game or a host schedules the rain itself, while the second player returns early and
 * waits for the host's calls. Both ways into the rain end in StartRainRPC, which _isRaining lets
 * through once. Thunder comes from one of two clocks, OfflineThunderClock or the host's
 * TensionRoutine, and both end in PlayThunder. Update carries the storm along with the player and
 * then lets UpdateVolumes fade the sounds.
 */
#include "game/levels/Rain.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/terrain/Terrain.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/death/DeathAnimation.h"
#include "game/levels/AmbientSound.h"
#include "game/monster/THFarmManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/NetRefusals.h"
#include "game/player/PlayerRig.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/player/WalkAreaLimit.h"

namespace lurk {

namespace {
// The lightning's strokes: seconds lit, then seconds dark, twice, then a fading glow.
constexpr float FLASH_ON = 0.08f, FLASH_GAP = 0.07f, FLASH_FADE_SPEED = 6;

// Closes a share of the remaining gap on each call, so the change is quick at first and then
// slows. From 0 towards 0.8 at a rate of 0.05, the first call gives 0.04 and the second 0.078.
void FadeVolume(AudioSource* source, float target, float rate) {
  if (source) source->volume += (target - source->volume) * rate;
}

void SetMist(ParticleSystem* mist, bool on) {
  if (mist) mist->SetEmissionEnabled(on);
}

bool StormOffline() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF; }
bool ClassicSecondPlayer() {
  return GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2 && !GameNetworking::HorrificOnline();
}
}  // namespace

Rain::Rain() : MultiplayerEnemyManager("Rain") {
  // These names must match the strings given to SendClientRpc and SendClientRpcTo below, letter
  // for letter, or a call will not find its method.
  DeclareClientRpc("StartRainRPC", NetChannel::Reliable, &Rain::StartRainRPC);
  DeclareClientRpc("PlayThunder", NetChannel::Reliable, &Rain::PlayThunder);
  DeclareClientRpc("ReturnToPlace", NetChannel::Reliable, &Rain::ReturnToPlace);
}

bool Rain::PlayerWon() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub && hub->PlayerAlreadyWon;
}

void Rain::Start() {
  // Drops end on whatever is solid: the ground, walls, and the roofs that keep the rain out.
  if (ParticleSystem* drops = rain.Get()) {
    const GenericManager* hub = GenericManager::Instance.Get();
    const std::uint32_t mask = hub ? hub->LayerDefault : Physics::ALL_LAYERS;
    drops->SetCollisionTest([mask](const glm::vec3& from, const glm::vec3& to) {
      return Physics::Linecast(from, to, mask, QueryTriggerInteraction::Ignore);
    });
    // The callback holds a handle rather than a bare pointer, so a drop that lands after the storm
    // is gone finds nothing and is ignored.
    drops->onParticleCollision = [self = Handle<Rain>(this)](const glm::vec3& point) {
      if (Rain* storm = self.Get()) storm->DropLanded(point);
    };
  }
  const float delay = fullStartRainDelay.GetRandomValue();
  // The due time is kept next to the routine because StartRainLaterIfFirstTime compares against it
  // to decide whether a new delay would be sooner.
  _startRainScheduledTime = Time::time() + delay;
  // The shared start of the monster-player managers would switch this object off in
  // one-player and Horrific games; the storm keeps running in every mode instead.
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  if (role == NetworkStatus::PLAYER_2) {
    // The second player's storm comes from the host's broadcast.
    if (GameNetworking::HorrificOnline()) {
      if (GenericManager* hub = GenericManager::Instance.Get()) hub->StartRoutine(Client_ContinuousLocationUpdate());
      return;
    }
    TimerNetworked.OnValueChanged = [this](const int32_t& old, const int32_t& now) { OnTimerChangedDelegate(old, now); };
    InScreenTimerNetworked.OnValueChanged = [this](const int32_t& old, const int32_t& now) {
      OnScreenTimerChangedDelegate(old, now);
    };
    return;
  }
  // A one-player game gets its thunder clock later, from StartRainRPC. The classic host starts its
  // clock here, without waiting for the rain: the default first delay is 30 to 54 seconds, the
  // rain's 60 to 90.
  _startRainRoutine = StartRoutine(StartRainAfter(delay));
  if (role == NetworkStatus::PLAYER_1 && !GameNetworking::HorrificOnline()) {
    SetDefaultSpawnPosition();
    _thunderRoutine = StartRoutine(TensionRoutine());
  }
}

Routine Rain::StartRainAfter(float delay) {
  co_await Seconds(delay);
  if (StormOffline()) StartRainRPC();
  else CallStartRainSync();
}

void Rain::CallStartRainSync() {
  // The direct call is the fallback for a broadcast that could not be sent, so the rain still
  // starts on this side.
  if (!SendClientRpc("StartRainRPC")) StartRainRPC();
}

// A drop that reaches the open ground leaves a ring; one stopped by a roof, a wall or a slab
// under a roof leaves none. A drop is reported where its step ended, a little way below the
// surface it went through.
void Rain::DropLanded(const glm::vec3& point) {
  constexpr float ON_THE_GROUND = 0.3f;
  ParticleSystem* rings = splashes.Get();
  const Terrain* ground = rings ? Terrain::At(point) : nullptr;
  if (!ground) return;
  const float height = ground->SampleHeight(point);
  // Over ground at height 2, a drop reported up to 2.3 counts as landed, and its ring is drawn at
  // 2.03, just clear of the surface. A point below the ground passes as well, since only the upper
  // side is limited.
  if (point.y > height + ON_THE_GROUND) return;
  rings->EmitAt({point.x, height + 0.03f, point.z});
}

void Rain::StartRainRPC() {
  // The rain can be asked for more than once. Without this guard a repeat would silence and
  // restart the sounds and, in a one-player game, set a second thunder clock going beside the
  // first.
  if (_isRaining) return;
  _isRaining = true;
  if (AmbientSound* ambience = ambientSound.Get()) ambience->TurnOff();
  if (ParticleSystem* drops = rain.Get()) drops->Play();
  if (ParticleSystem* mist = mistFog.Get()) mist->Play();
  // Both sounds start at zero so that UpdateVolumes, which takes over now that _isRaining is set,
  // brings them up gradually.
  for (AudioSource* source : {rainAudio.Get(), windAudio.Get()})
    if (source) {
      source->volume = 0;
      source->Play();
    }
  for (const Handle<ParticleSystem>& dust : carDust)
    if (ParticleSystem* d = dust.Get()) d->SetEmissionEnabled(false);
  for (const Handle<ParticleSystem>& drip : drips)
    if (ParticleSystem* d = drip.Get()) d->Play();
  if (StormOffline()) _thunderRoutine = StartRoutine(OfflineThunderClock());
}

void Rain::StartRainLaterIfFirstTime() {
  if (_isRaining) return;
  const float delay = startRainWhenInteractDelay.GetRandomValue();
  // The rain may only move forward. If it is due in 8 seconds, a drawn delay of 7 replaces the
  // schedule and a delay of 9 changes nothing. The waiting routine is stopped before the new one
  // starts, so a single start stays pending.
  if (delay >= _startRainScheduledTime - Time::time()) return;
  StopRoutine(_startRainRoutine);
  _startRainScheduledTime = Time::time() + delay;
  _startRainRoutine = StartRoutine(StartRainAfter(delay));
}

// The factors multiply: a draw of 30 becomes 45 while an enemy is alive, and 40.5 if hard mode is
// on as well.
float Rain::NextThunderDelay(float drawn) const {
  if (THManagerBase::IsEnemyAlive()) drawn *= thunderDelayMultiplyWhenEnemyStillAlive;
  const GameSettings* settings = GameSettings::Instance.Get();
  if (settings && settings->HardMode()) drawn *= HARD_MODE_THUNDER_MULT;
  return drawn;
}

// A first draw of 40 is stretched to 48, and hard mode cuts that to 43.2. Later thunders skip the
// first factor.
float Rain::NextMultiplayerThunderDelay(bool first) const {
  float delay = thunderDelayRangeMultiplayer.GetRandomValue();
  if (first) delay *= FIRST_MULTIPLAYER_THUNDER_MULT;
  const GameSettings* settings = GameSettings::Instance.Get();
  if (settings && settings->HardMode()) delay *= HARD_MODE_THUNDER_MULT;
  return delay;
}

Routine Rain::TensionRoutine() {
  for (bool first = true; !PlayerWon(); first = false) {
    // The delay has to be stored before the wait begins, because TimeToBlink hands out this field.
    _nextThunderDelay = NextMultiplayerThunderDelay(first);
    co_await WaitToBlinkTimer();
    // The survivor may have won during the wait, and a thunder now would bring the monster player
    // back into a finished game.
    if (PlayerWon()) break;
    // With an empty clip list the upper bound is raised to 1, so index 0 is sent. PlayThunder then
    // plays whatever clip the source already holds.
    const int clip = Random::Range(0, std::max(1, static_cast<int>(thunderClips.size())));
    if (!SendClientRpc("PlayThunder", clip)) PlayThunder(clip);
    co_await WaitToTurnOnTimer();
    if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->SecondPlayerId != 0)
      SendClientRpcTo(link->SecondPlayerId, "ReturnToPlace");
  }
}

Routine Rain::OfflineThunderClock() {
  while (!PlayerWon()) {
    co_await Seconds(NextThunderDelay(thunderDelayRange.GetRandomValue()));
    if (PlayerWon()) break;
    PlayThunder(Random::Range(0, static_cast<int>(thunderClips.size())));
    THFarmManager* tension = enemyManager.Get();
    // The thunder itself does not depend on the tension manager: it has already played, and a
    // manager that is missing, disabled or inactive just gets no step.
    if (tension && tension->enabled() && tension->gameObject().activeInHierarchy()) tension->StartTensionStepIfFinished();
  }
}

void Rain::PlayThunder(int clipIndex) {
  ++_thunders;
  const bool known = clipIndex >= 0 && clipIndex < static_cast<int>(thunderClips.size());
  // The index comes from the host: one past the list still thunders, with the clip in place.
  if (!known && !thunderClips.empty()) NetRefusals::Count("thunder clip index past the clip list");
  if (AudioSource* source = thunderAudioSource.Get()) {
    if (known && thunderClips[static_cast<size_t>(clipIndex)]) source->clip = thunderClips[static_cast<size_t>(clipIndex)];
    source->Play();
  }
  // An earlier flash may still be running if thunders come close together. Two routines writing
  // the same intensity would disturb each other, so the old one is stopped first.
  StopRoutine(_flashRoutine);
  _flashRoutine = StartRoutine(Flash());
  // In a classic two-player game each of the host's thunders is an appearance of the monster
  // player, which the second player's instance enters behind its black fade.
  if (!StormOffline() && !GameNetworking::HorrificOnline()) {
    ++_appearances;
    if (ClassicSecondPlayer()) StartRoutine(Client_SetLightsEnabled(false));
  }
}

// The two strokes take 0.3 seconds together. With the default intensity of 2.5 the glow then
// starts at 1.5 and, losing 6 per second, is gone after about a quarter of a second.
Routine Rain::Flash() {
  Light* sky = lightning.Get();
  if (!sky) co_return;
  for (int stroke = 0; stroke < 2; ++stroke) {
    sky->intensity = lightningIntensity;
    co_await Seconds(FLASH_ON);
    sky->intensity = 0;
    co_await Seconds(FLASH_GAP);
  }
  sky->intensity = lightningIntensity * 0.6f;
  while (sky->intensity > 0.01f) {
    co_await NextFrame();
    sky->intensity = std::max(0.0f, sky->intensity - FLASH_FADE_SPEED * Time::deltaTime());
  }
  sky->intensity = 0;
}

// The second player goes back to its waiting spot behind the black fade.
void Rain::ReturnToPlace() {
  if (ClassicSecondPlayer()) StartRoutine(Client_SetLightsEnabled(true));
}

// Measured across the ground from the walkable circle's centre, which is not the scene's
// origin on this farm.
bool Rain::InsideWalkArea(const glm::vec3& location) const {
  const WalkAreaLimit* limit = walkAreaLimit.Get();
  // A level without a limit set treats every location as walkable.
  if (!limit) return true;
  glm::vec3 apart = location - limit->transform().position();
  apart.y = 0;
  // The range test takes a squared distance, which saves the root: a point 3 across and 4 along
  // from the centre is passed as 25. Height was zeroed above, so a hill does not count as
  // distance.
  return limit->IsInSqrRange(apart.x * apart.x + apart.z * apart.z);
}

bool Rain::CanSpawnInThisLocation(const glm::vec3& randLoc, NavigationHit& navHit) const {
  return MultiplayerEnemyManager::CanSpawnInThisLocation(randLoc, navHit) && InsideWalkArea(randLoc);
}

void Rain::DisableEnemyManager() {
  // This also ends a rain start that is still waiting, the thunder clock and a flash in
  // mid-stroke. The light is therefore zeroed afterwards, or the sky could stay lit. Rain that is
  // already falling goes on.
  StopAllRoutines();
  if (Light* sky = lightning.Get()) sky->intensity = 0;
}

void Rain::SetPlayerInsidePlace(bool inside) {
  _playerInsidePlace = inside;
  if (_displayedMessage) return;
  // Set before the wait, so the remark gets a single chance: if the player is outside again when
  // the delay runs out, it is dropped and not tried later.
  _displayedMessage = true;
  StartRoutine(NoBodyInHouseRemark());
}

Routine Rain::NoBodyInHouseRemark() {
  co_await Seconds(messageNoBodyInHouseDelay.GetRandomValue());
  if (!_playerInsidePlace) co_return;
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->ShowHint(HOUSE_EMPTY_HINT);
}

bool Rain::WaitingSecondPlayer() {
  const GenericManager* hub = GenericManager::Instance.Get();
  return hub && GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2 && !hub->IsSecondPlayerSpawned();
}

void Rain::Update() {
  // The monster player waiting below the level hears the storm from afar.
  if (WaitingSecondPlayer()) transform().SetPosition(offset);
  else if (const SimplePlayerMovement* player = PlayerRig::Movement()) transform().SetPosition(player->transform().position() + offset);
  UpdateVolumes();
}

void Rain::UpdateVolumes() {
  // Before the rain only the ambience is adjusted. Once _isRaining is set this branch is left for
  // good, so it no longer works against the TurnOff in StartRainRPC.
  if (!_isRaining) {
    if (AmbientSound* ambience = ambientSound.Get()) {
      const float target = _playerInsidePlace ? volumeAmbientSoundInsidePlaces : volumeAmbientSoundFull;
      const float rate = _playerInsidePlace ? insideFadeSpeed : outsideFadeSpeed;
      ambience->UpdateDefaultVolume(ambience->GetDefaultVolume() + (target - ambience->GetDefaultVolume()) * rate);
    }
    return;
  }
  AudioSource* drops = rainAudio.Get();
  AudioSource* wind = windAudio.Get();
  AudioSource* thunder = thunderAudioSource.Get();
  ParticleSystem* mist = mistFog.Get();
  const DeathAnimation* death = deathAnimation.Get();
  const bool won = PlayerWon();
  // The order of the cases matters. A second player who has not entered yet is handled first,
  // whatever the player's status says, and hears thunder but neither rain nor wind.
  if (WaitingSecondPlayer()) {
    SetMist(mist, false);
    FadeVolume(drops, 0, insideFadeSpeed);
    FadeVolume(wind, 0, insideFadeSpeed);
    FadeVolume(thunder, volumeThunderInsidePlaces, insideFadeSpeed);
  } else if (won || PlayerRig::Status() == PlayerStatus::DEAD) {
    // After death or a win the indoor volumes are used even outdoors, halved by default: rain
    // 0.15, wind 0.075, thunder 0.3. Only the mist still depends on where the player stands.
    SetMist(mist, !_playerInsidePlace);
    FadeVolume(drops, volumeInsidePlaces * volumeDeadMultiply, insideFadeSpeed);
    FadeVolume(wind, volumeWindInsidePlaces * volumeDeadMultiply, insideFadeSpeed);
    // Thunder fades out completely on a win, but after a death it waits until the death animation
    // reports its end.
    const bool silent = won || (death && death->IsTotallyDead);
    FadeVolume(thunder, silent ? 0 : volumeThunderInsidePlaces * volumeDeadMultiply, insideFadeSpeed);
  } else if (_playerInsidePlace) {
    SetMist(mist, false);
    FadeVolume(drops, volumeInsidePlaces, insideFadeSpeed);
    FadeVolume(wind, volumeWindInsidePlaces, insideFadeSpeed);
    FadeVolume(thunder, volumeThunderInsidePlaces, insideFadeSpeed);
  } else {
    SetMist(mist, true);
    FadeVolume(drops, volumeFull, outsideFadeSpeed);
    FadeVolume(wind, volumeWindFull, outsideFadeSpeed);
    FadeVolume(thunder, volumeThunderFull, outsideFadeSpeed);
  }
}

}  // namespace lurk
