#pragma once
// The monster's brain: every frame it either chases the player it sees or hears (running to
// the player's nearest walkable point, or standing to attack when the player is right in front
// of its mouth) or prowls calmly between wander points on a ring around the player, a ring
// that shrinks as the player progresses. It forces big doors in its way, keeps its growls and
// roars, and kills on contact. The tension manager decides when it exists by activating and
// deactivating its object; each activation starts it afresh. Level variants subclass it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"
#include "game/core/NavigationQuery.h"

namespace lurk {

class Animator;
class AudioSource;
class DeathAnimation;
class EnemySense;
class GameObject;
class MovableDoor;
class NavMeshAgent;
class THManagerBase;

class DuzadArizevBase : public Behaviour {
 public:
  static constexpr float OPEN_DOOR_DISTANCE = 2;
  static constexpr float PLAYER_CLOSE_DISTANCE = 1.6f;
  static constexpr float FADE_SOUND_VOLUME_SPEED = 1.5f;
  static constexpr float CHECK_DOOR_UPDATE_RATE = 0.25f;
  static constexpr float FAST_CHECK_DOOR_UPDATE_RATE = 0.1f;
  static constexpr float MINIMUM_WANDERING_DISTANCE = 2.5f;
  static constexpr float TOLERANCE_TO_FORCE_WANDER = 3;
  static constexpr float HURRY_WANDER_DIVISOR = 2;
  static constexpr float ATTACK_RANGE = 2.75f;
  static constexpr float WALK_SPEED = 2;
  static constexpr float RUN_SPEED = 4.25f;
  static constexpr float FOLLOWING_PLAYER_STOPPING_DISTANCE = 0.1f;
  static constexpr float WANDERING_STOPPING_DISTANCE = 1;
  static constexpr int STOP_TIMES_TO_GO_FAR_AWAY = 2;
  static constexpr float FIELD_OF_VIEW_ANGLE = 200;
  static constexpr float FIELD_OF_VIEW_ATTACK_ANGLE = 40;
  static constexpr float MAX_NAV_MESH_SAMPLE_POSITION = 10;
  static constexpr float MAX_PLAYER_SAMPLE_NAV_MESH_POS_DIST = 5;

  // What the flags add up to, for the dump and the debug overlay.
  enum class Mode { Absent, Waiting, Prowling, Chasing, Attacking, Searching, StuckNearPlayer };
  static const char* ModeName(Mode mode);

  // Editor-set.
  Handle<lurk::Animator> animator;
  std::vector<AudioClipRef> attackSounds;
  std::vector<AudioClipRef> hoarSounds;
  std::vector<AudioClipRef> stepSounds;
  std::vector<AudioClipRef> wanderSounds;
  Handle<AudioSource> mouthAudioSource;
  Handle<AudioSource> stepAudioSource;
  bool canOpenDoubleDoors = false;
  Handle<lurk::DeathAnimation> deathAnimation;
  Handle<lurk::EnemySense> enemySense;
  float waitingToDisappearWanderMult = 2;
  MinMaxRange wanderDelayRange{2, 5};
  MinMaxRange wanderRadiusRange{6, 14};
  MinMaxRange wanderSoundPlayRange{4, 9};
  Handle<NavMeshAgent> agent;
  Handle<THManagerBase> enemyManager;
  Handle<GameObject> headTransform;
  Handle<GameObject> playerTransform;

  // Where the agent is sent; handed to it at the end of every frame.
  glm::vec3 targetPosition{0};

  bool InDestination() const { return _inDestination; }
  bool SawPlayer() const { return _sawPlayer; }
  bool CanAttack() const { return _canAttack; }
  int StopTimes() const { return _stopTimes; }
  float CurrentWanderDelay() const { return _currentWanderDelay; }
  float WanderWalkTimer() const { return _wanderWalkTimer; }
  const MinMaxRange& CachedMinMaxRange() const { return _cachedMinMaxRange; }
  Mode CurrentMode() const;

  void KillPlayerAndReset();
  void FadeOutVolumes();
  void Alert();
  static bool IsAgentInDestination(const NavMeshAgent& agent);

  // Animation events.
  void MonsterEventStartAttack();
  void MonsterEventFinishAttack();
  void MonsterEventPlayStepSound();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;

 protected:
  virtual void ResetVars();
  virtual void UpdateMonsterBehaviour();
  virtual void Stopped();
  virtual void UpdateAgentSpeed(float speed);
  virtual void UpdateStoppingDistance();
  virtual bool IsPlayerInSight() const;
  virtual void PlayWanderSound();
  virtual void OpenNearbyDoor(GameObject* doorObject);
  virtual void Wander();
  virtual bool IsWanderPositionValid(const NavigationHit& hit);
  virtual glm::vec3 GetWanderTarget();
  virtual MinMaxRange GetCurrentWanderRadius();
  virtual MinMaxRange GetWanderWadiusWithDecrement();
  virtual AudioClipRef GetFootstepPlayAudio();

  void RequestWander() { _wanderWalkTimer = _currentWanderDelay; }
  bool IsWanderToleranceExtrapolated() const {
    return _wanderWalkTimer > _currentWanderDelay + TOLERANCE_TO_FORCE_WANDER;
  }
  bool CanReachPlayer() const;
  bool CanReachThisPlace(const NavigationHit& hit) const;
  bool CanReachTargetPosition() const;

  glm::vec3 PlayerPosition() const;
  bool PlayerDead() const;
  bool PlayerWon() const;
  // Snaps the player's position to the mesh within MAX_PLAYER_SAMPLE_NAV_MESH_POS_DIST.
  bool SamplePlayerPosition(glm::vec3& onMesh) const;

  bool _inDestination = true;
  bool _sawPlayer = false;
  bool _canAttack = false;
  int _stopTimes = 0;
  float _currentWanderDelay = 0;
  float _wanderWalkTimer = 0;
  MinMaxRange _cachedMinMaxRange;

 private:
  void UpdateSightVariables();
  void UpdateAnimator();
  void CheckDoors();
  void FixCannotReachPlayerSituation();
  void UpdateSounds();
  void UpdateWanderTimer();
  // Runs after the player, to its nearest walkable point, or stands still to attack.
  void ChasePlayer(bool standToAttack);
  void PlayRandom(AudioSource* source, const std::vector<AudioClipRef>& clips);
  bool CompletePathFromHere(const glm::vec3& to) const;
  Routine FadeOutVolumesRoutine();

  bool _wandering = false;
  bool _justSawPlayer = false;
  bool _playedPostDeathWanderSoundOnce = false;
  float _currentWanderSoundDelay = 0;
  float _wanderSoundTimer = 0;
  float _doorCheckTimer = 0;
  Handle<GameObject> _cachedNearbyDoorObj;
  Handle<MovableDoor> _cachedNearbyDoor;
};

}  // namespace lurk
