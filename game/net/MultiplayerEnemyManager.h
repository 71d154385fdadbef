#pragma once
// Where and when the monster player enters the level. The base keeps the replicated timers
// and spawn point, the host's spawn-point search near the survivor, the second player's
// teleports and fades, and the Horrific variant's spawn point that follows the survivor on
// the second player's own instance. Each level derives its variant with the tension cycle
// (the hospital: HospitalMultiplayerEnemyManager). A spawn point from the other side must be
// finite and within the level, or it is refused and counted.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkVariable.h"
#include "game/core/MinMaxRange.h"
#include "game/core/NavigationQuery.h"
#include "game/player/HorrorMeterLink.h"

namespace lurk {

class CanvasGroup;
class GameObject;
class HorrorLoader;
class Label;
class Remote_OtherPlayerAnimatorBase;
class Remote_OtherPlayerController;
class Transform;
class UiController;

class MultiplayerEnemyManager : public NetworkBehaviour, public HorrorMeterLink {
 public:
  static constexpr float MAX_TIME_TO_RESOLVE_SPAWN_LOCATION = 6;
  static constexpr float DELAY_BETWEEN_FADES = 1;
  static constexpr float UPDATE_SPAWN_POSITION_DELAY = 0.5f;
  static constexpr float SPAWN_SAMPLE_DISTANCE = 10;

  NetworkVariable<int32_t> TimerNetworked{{NetWritePermission::HostOnly, NetChannel::Reliable}, 0};
  NetworkVariable<int32_t> InScreenTimerNetworked{{NetWritePermission::HostOnly, NetChannel::Reliable}, 0};
  NetworkVariable<glm::vec3> _spawnPos{{NetWritePermission::Everyone, NetChannel::Reliable}, glm::vec3(0)};

  // Editor-set.
  float timeToFinishTension = 20;
  bool forceLookToPlayer = true;
  Handle<CanvasGroup> counterCanvasGroup;
  Handle<Label> counterText;
  Handle<Label> textMesh;
  Handle<CanvasGroup> player2BlackFade;
  MinMaxRange appearDistanceRange{6, 12};
  MinMaxRange disappearDistanceRange{20, 30};
  Handle<Remote_OtherPlayerController> otherPlayerController;
  Handle<HorrorLoader> horrorLoader;
  Handle<GameObject> defaultSpawnPosition;
  Handle<UiController> uiController;
  // Horrific games: where the small form goes back to, far from the survivor.
  std::vector<Handle<GameObject>> hideouts;

  glm::vec3 LocalSpawnPosition{0};

  explicit MultiplayerEnemyManager(std::string componentName);

  void SetDefaultSpawnPosition();
  bool IsDefaultSpawnPosition() const;
  void UpdateSpawnLocation(float remainingTimer);
  Routine Client_ContinuousLocationUpdate();
  virtual bool CanSpawnInThisLocation(const glm::vec3& randLoc, NavigationHit& navHit) const;
  virtual void DisableEnemyManager() = 0;
  void Client_FadeIn() override;
  void Client_FadeOut() override;
  void Client_SetCounterEnabled(bool active);
  // The run is over: neither counter has anything left to count.
  void Client_HideCounters();
  void Client_SetSpawnedInLevel(bool spawned);
  void Client_TP(const glm::vec3& position, bool lookToPlayer);
  Routine WaitToTurnOnTimer();
  void OnTimerChangedDelegate(int old, int newValue);
  void OnScreenTimerChangedDelegate(int old, int newValue);
  // The lights' cycle of a classic game: the host counts down, sends the start, waits the
  // blink and the appearance, sends the finish; each instance switches its level's lights.
  Routine WaitToBlinkTimer();
  void ReceiveTensionStart();
  void ReceiveTensionFinish();
  Routine Client_SetLightsEnabled(bool lightsActive);
  // Host, in a Horrific game: the survivor lost a life.
  void SendHorrificDisappear();
  void HorrificDisappear();
  void ForceDisappear();

  // What the horror meter asks of the two-player layer.
  void TeleportToSpawn() override;
  void TeleportToHideout() override;
  bool OtherBodyExists() const override;
  float BodiesDistance() const override;
  bool SurvivorRunning() const override;
  bool SecondPlayerIsDuzadArizev() const override;

  // Appearances of the monster player so far (both instances count them).
  int appearances() const { return _appearances; }
  bool waitingToDisappear() const { return _waitingToDisappear; }

  void Start() override;

 protected:
  // The level's endless appearance cycle (host, classic games).
  virtual Routine TensionRoutine();
  // What the cycle asks of the level: the countdown's length, how long the lights blink out,
  // and the switch of its lights (off: `lightsActive` false).
  virtual float TimeToBlink() const = 0;
  virtual float BlinkDuration() const = 0;
  virtual void SwitchLevelLights(bool lightsActive) = 0;
  glm::vec3 DefaultSpot() const;
  const Remote_OtherPlayerAnimatorBase* Avatars() const;

  bool _forceDisappear = false;
  bool _waitingToDisappear = false;
  int _appearances = 0;
  bool _localSpawnFound = false;
};

}  // namespace lurk
