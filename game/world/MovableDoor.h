#pragma once
// A hinged door leaf. The component sits on the leaf's solid body (`coll`) and swings the
// hinge object (`pivot`) about one of its local axes: the player opens and closes it with the
// interaction action, pushes it by walking into it and rattles it while it is locked; the
// monster forces big doors open; a key unlocks it. Everything it does animates one angle,
// `_currentY` (degrees), toward a target. Two trigger volumes it makes on the leaf's faces tell
// it which face something touches, which changes how it moves.
//
// In a two-player game the host runs the door: its sounds, unlocks and the grant of the "Door"
// tag travel as client RPCs, and the second player asks the host by server RPC.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/core/MinMaxRange.h"
#include "game/player/PushableDoor.h"

namespace lurk {

class AudioSource;
class BoxCollider;
class GameObject;
class NavMeshObstacle;

class MovableDoor : public NetworkBehaviour, public PushableDoor {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  enum class Side { FRONT = 0, BACK = 1 };
  enum class State {
    OPENING = 0,
    FORCED_OPENING = 1,
    CLOSING = 2,
    OPEN = 3,
    CLOSED = 4,
    MOVING = 5,
    DISCRETE_MOVING = 6,
    LOCKER_PROBLEM_MOVING = 7,
    LOCKED_ANIM = 8
  };
  static const char* StateName(State state);

  static constexpr float LOCKED_ANIM_SPEED = 40;
  static constexpr float LOCKED_ANIM_DURATION = 0.38f;
  static constexpr float LOCKED_ANIM_AMPLITUDE = 0.32f;
  static constexpr float LOCKED_SLAM_ANIM_AMPLITUDE = 0.52f;
  static constexpr float LOCKED_ANIM_FADE_SPEED = 0.3f;
  static constexpr float REASONABLY_MEASURABLE_VALUE = 44;
  static constexpr float SPRING_SMOOTHNESS = 0.15f;
  static constexpr float SPRING_SMOOTHNESS_ENEMY = 0.12f;
  static constexpr float SPRING_SMOOTHNESS_ENEMY_RUNNING = 0.1f;
  static constexpr float MAX_SPEED_AUTO = 180;
  static constexpr float MAX_SPEED_ENEMY = 300;
  static constexpr float MAX_SPEED_ENEMY_RUNNING = 1000;
  static constexpr float OPEN_LIMIT = 88;
  static constexpr float LIMIT_SMOOTHNESS = 0.4f;
  static constexpr float FINISHING_ANIMATION_DISALLOW_MOVE_LIMIT = 20;
  static constexpr float MAX_SPEED_AUTO_SLOW = 20;
  static constexpr float TRIGGER_PADDING_RAW = 0.25f;
  static constexpr float END_SHIFT = 0.3f;
  static constexpr float SQUEAK_PROBLEM_OPEN_VOLUME = 0.5f;
  static constexpr float SQUEAK_PROBLEM_VOLUME = 0.5f;
  static constexpr float SQUEAK_VOLUME = 0.04f;
  static constexpr float CLOSE_VOLUME = 0.45f;
  static const MinMaxRange PITCH_RANGE;
  static const MinMaxRange KICK_RANGE;
  static const MinMaxRange LOCKER_PROBLEM_SHIFT_RANGE;

  static constexpr const char* DOOR_TAG = "Door";

  // Editor-set.
  MinMaxRange _slamOpenStopPointRange{66, 68};
  MinMaxRange openStopPointRange{76, 80};
  State currentState = State::CLOSED;
  AudioClipRef closedClip, closeProblemClip, lockedClip, openClip, slamClip, squeakDiscreteClip,
      squeakProblemOpenClip, unlockClip;
  Handle<AudioSource> audioSource;
  Axis openAxis = Axis::Y;
  Axis triggerAxis = Axis::Z;
  bool _isBigDoor = false;
  bool _locked = false;
  bool downPart = false;
  bool ignorePush = false;
  bool invertColliders = false;
  bool invertCollidersShift = false;
  bool makeDiscreteMovementSound = false;
  bool playAudioOnStartOpen = false;
  bool preferOpen = false;
  bool preferCloseInFirstTime = false;
  bool problemInTheLocker = false;
  bool straight = true;
  bool useCloseSoundAtTheBeginning = false;
  bool useLessTriggerPadding = false;
  bool useLessVolumeToClose = false;
  bool useTriggerShift = false;
  Handle<BoxCollider> coll;
  float startRotation = 0;
  float weight = 1;
  int _keyId = 0;
  Handle<NavMeshObstacle> obstacle;
  Handle<GameObject> pivot;

  MovableDoor();
  ~MovableDoor() override;

  float SpringSmoothness() const { return weight * SPRING_SMOOTHNESS; }
  float SpringSmoothnessEnemy() const { return weight * SPRING_SMOOTHNESS_ENEMY; }
  float SpringSmoothnessEnemyRunning() const { return weight * SPRING_SMOOTHNESS_ENEMY_RUNNING; }
  float MaxSpeedAuto() const { return MAX_SPEED_AUTO / weight; }
  float MaxSpeedEnemy() const { return MAX_SPEED_ENEMY / weight; }
  float MaxSpeedEnemyRunning() const { return MAX_SPEED_ENEMY_RUNNING / weight; }

  bool Locked() const { return _locked; }
  void SetLocked(bool value);
  int KeyID() const { return _keyId; }
  bool IsBigDoor() const { return _isBigDoor; }
  bool IsDownPart() const { return downPart; }
  bool IsStraight() const { return straight; }
  // The opening angle, degrees (positive toward the opening direction).
  float CurrentAngle() const { return _currentY; }
  bool TouchingEntityByFront() const { return _touchingEntityByFront; }
  bool TouchingEntityByBack() const { return _touchingEntityByBack; }
  // Set by the triggers; each change may start, stop or bounce the leaf.
  void SetTouchingEntityByFront(bool value);
  void SetTouchingEntityByBack(bool value);

  // The player's interaction on an unlocked door: opens or closes it.
  void OpenOrClose();
  // A locked door tried: a rattle, or a slam rattle when the monster player tries it.
  void TryingOpenLocked(bool slam);
  // The monster forcing the door; double doors decide with `forceThisDoor`.
  virtual void TryOpenForced(bool forceThisDoor);
  // The second player as the monster forcing the door (a server RPC).
  void TryOpenForcedOnServer();
  void Unlock();
  // Gives the door the "Door" tag, so the hand can use it.
  void SetInteractable();
  void SetNotTouching(Side side);
  Side GetCorrectFrontSide() const { return straight ? Side::FRONT : Side::BACK; }
  Side GetCorrectBackSide() const { return straight ? Side::BACK : Side::FRONT; }
  bool IsReasonablyOpen() const;
  // Whether the hinge is turned away from shut on its opening axis.
  bool IsActuallyOpen() const;
  // Switches the navigation obstacle for the door's current angle and lock.
  virtual void UpdateObstacle();

  // PushableDoor.
  void PlayerPushing(float currentPushPower) override;
  bool HasDownPart() const override { return downPart; }
  bool OwnsCollider(const Collider& collider) const override;

  // Network bodies.
  void PlayAudioRPC(std::string clipName, float volume);
  void UnlockRPC();
  void SetInteractableRPC();
  // Remote calls refused for out-of-range arguments, over all doors.
  static std::uint64_t RefusedRemoteCalls() { return _refusedRemoteCalls; }

  void Start() override;

 protected:
  explicit MovableDoor(std::string componentName);

 private:
  void DeclareRemoteCalls();
  bool ObstacleWanted(bool reasonablyOpen) const;
  // Offline the body runs here; in a two-player game the host broadcasts it.
  void RunEverywhere(const char* rpc, void (MovableDoor::*body)());
  void GenerateTriggers();
  Routine OpenRoutine(bool forcedOpen, bool useSlamSound);
  Routine CloseRoutine();
  Routine DiscreteMovingRoutine(float target);
  Routine LockerProblemRoutine();
  Routine LockedAnimRoutine(bool slam);
  // One spring step of the angle toward `target`; true once the target is reached (then the
  // angle is set to it exactly).
  bool SpringStep(float target, float& velocity, float smoothTime, float maxSpeed);
  void StartDoorRoutine(Routine routine);
  void StopDoorRoutine();
  void StartOpen(bool forcedOpen, bool useSlamSound);
  void StartClose();
  void StartDiscrete(float target);
  void StartLockerProblem();
  void PlayCloseSound();
  void SetVecFixed(bool forceBoth = false);
  void PlayAudio(const AudioClipRef& clip);
  void PlayAudio(const AudioClipRef& clip, float volume);
  void SetClipAndPlay(const AudioClipRef& clip, float volume);
  float PivotAngle() const;

  static inline std::uint64_t _refusedRemoteCalls = 0;

  bool _waitingForFirstOpen = false;
  RoutineHandle _currentRoutine;
  float _currentY = 0;
  float _defaultVolume = 1;
  bool _touchingEntityByFront = false;
  bool _touchingEntityByBack = false;
};

}  // namespace lurk
