#pragma once
// The farm's storm. Some time into the level (sooner once the player has picked up fuel) the
// rain starts: the ambience gives way to rain and wind, the rain and the ground mist follow
// the player, and a thunder clock begins: each thunder rumbles, lights the sky and gives the
// farm's tension manager the chance to bring the monster. Volumes fade between the outdoor
// and the indoor levels as the player goes in and out of the buildings (their trigger volumes
// call SetPlayerInsidePlace), and the first time the player goes in, a remark follows that
// nobody seems to be home. The rain's drops stop on anything solid, roofs on the "Rain
// Blocker" layer included, so it never rains indoors.
//
// The storm is also the farm's monster-player manager: in a classic two-player game the
// host's thunder clock decides when the monster player enters the level (each thunder brings
// it next to the survivor, ReturnToPlace sends it back). Unlike the other levels' managers
// it never switches itself off: the storm runs in every mode, one-player, the host of a
// two-player game (which starts it for both) and a Horrific game alike.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"
#include "game/net/MultiplayerEnemyManager.h"

namespace lurk {

class AmbientSound;
class AudioSource;
class DeathAnimation;
class Light;
class ParticleSystem;
class THFarmManager;
class WalkAreaLimit;

class Rain : public MultiplayerEnemyManager {
 public:
  static constexpr float HARD_MODE_THUNDER_MULT = 0.9f;
  static constexpr float FIRST_MULTIPLAYER_THUNDER_MULT = 1.2f;
  static constexpr const char* HOUSE_EMPTY_HINT = "house_empty";

  // Editor-set.
  Handle<lurk::AmbientSound> ambientSound;
  std::vector<AudioClipRef> thunderClips;
  Handle<AudioSource> rainAudio, windAudio, thunderAudioSource;
  Handle<lurk::DeathAnimation> deathAnimation;
  float insideFadeSpeed = 0.05f, outsideFadeSpeed = 0.05f;  // fraction per frame
  float thunderDelayMultiplyWhenEnemyStillAlive = 1.5f;
  float volumeAmbientSoundFull = 0.5f, volumeAmbientSoundInsidePlaces = 0.25f;
  float volumeDeadMultiply = 0.5f;
  float volumeFull = 0.8f, volumeInsidePlaces = 0.3f;
  float volumeThunderFull = 1, volumeThunderInsidePlaces = 0.6f;
  float volumeWindFull = 0.6f, volumeWindInsidePlaces = 0.15f;
  MinMaxRange messageNoBodyInHouseDelay{2, 4};
  MinMaxRange fullStartRainDelay{60, 90};
  MinMaxRange startRainWhenInteractDelay{5, 10};
  MinMaxRange thunderDelayRange{20, 40};
  MinMaxRange thunderDelayRangeMultiplayer{25, 45};
  Handle<ParticleSystem> mistFog, rain;
  std::vector<Handle<ParticleSystem>> carDust;
  Handle<lurk::THFarmManager> enemyManager;
  glm::vec3 offset{0, 8, 0};
  Handle<lurk::WalkAreaLimit> walkAreaLimit;
  // Puddle rings where drops meet the ground, and the drips (roof edges, leaks) that fall only
  // while it rains.
  Handle<ParticleSystem> splashes;
  std::vector<Handle<ParticleSystem>> drips;
  // The lightning of each thunder: a light that flashes up for a moment.
  Handle<lurk::Light> lightning;
  float lightningIntensity = 2.5f;

  Rain();

  bool IsRaining() const { return _isRaining; }
  bool PlayerInsidePlace() const { return _playerInsidePlace; }
  float StartRainScheduledTime() const { return _startRainScheduledTime; }
  bool DisplayedMessage() const { return _displayedMessage; }
  int Thunders() const { return _thunders; }

  void SetPlayerInsidePlace(bool inside);
  // The first fuel pick-up of a one-player game brings the storm forward.
  void StartRainLaterIfFirstTime();
  // A spawn point of the monster player must lie inside the walkable area as well.
  bool CanSpawnInThisLocation(const glm::vec3& randLoc, NavigationHit& navHit) const override;
  bool InsideWalkArea(const glm::vec3& location) const;
  float NextThunderDelay(float drawn) const;
  // The host's delay before the next thunder of a classic two-player game.
  float NextMultiplayerThunderDelay(bool first) const;
  void DisableEnemyManager() override;

  void CallStartRainSync();
  void StartRainRPC();
  void PlayThunder(int clipIndex);
  void ReturnToPlace();

  void Start() override;
  void Update() override;

 protected:
  // The host's thunder clock of a classic two-player game.
  Routine TensionRoutine() override;
  float TimeToBlink() const override { return _nextThunderDelay; }
  // The monster player enters at the thunder itself, with no lights to put out first.
  float BlinkDuration() const override { return 0; }
  void SwitchLevelLights(bool) override {}

 private:
  Routine StartRainAfter(float delay);
  Routine OfflineThunderClock();
  void DropLanded(const glm::vec3& point);
  Routine NoBodyInHouseRemark();
  Routine Flash();
  void UpdateVolumes();
  static bool PlayerWon();
  static bool WaitingSecondPlayer();

  bool _isRaining = false;
  bool _playerInsidePlace = false;
  bool _displayedMessage = false;
  float _startRainScheduledTime = 0;
  int _thunders = 0;
  float _nextThunderDelay = 0;
  RoutineHandle _startRainRoutine, _thunderRoutine, _flashRoutine;
};

}  // namespace lurk
