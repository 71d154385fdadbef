#pragma once
// The farm's monster. It gives up on places it cannot walk to (the player on a roof beam, in a
// closed building): a player it cannot reach is not chased, and once its target proves out of
// reach after it saw the player it is disappointed and prowls on a wider ring. The bell lures
// it: it stops, deaf and blind, for a moment, then runs to the farmhouse ignoring the player.
// On soft ground its steps are dirt steps.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/monster/DuzadArizevBase.h"

namespace lurk {

class AudioSource;
class Rain;

class DuzadArizevFarm : public DuzadArizevBase {
 public:
  static constexpr int NOT_DIRT_TERRAIN_LAYER = 1;
  static constexpr float FOOTSTEP_RAY_HEIGHT = 0.5f;
  static constexpr float FOOTSTEP_RAY_LENGTH = 1;

  // Editor-set.
  std::vector<AudioClipRef> dirtStepSounds;
  Handle<AudioSource> loudHoarAudioSource;
  float checkPathValidTime = 1;
  float disappointedProximityMaxMultiply = 2, disappointedProximityMinMultiply = 1.5f;
  float insideHouseProximityMaxMultiply = 0.6f, insideHouseProximityMinMultiply = 0.6f;
  float probabilityToGoFarAway = 0.5f;
  float timeToReactivateSense = 4;
  MinMaxRange smallRandomWanderRadius{1, 4};
  MinMaxRange timeToDecideGoToHouse{1, 2};
  Handle<lurk::Rain> rain;
  Handle<GameObject> housePosition;

  bool IsDisappointed() const { return _isDisappointed; }
  bool CanReachPlayerCached() const { return _canReachPlayerCached; }
  bool GoingToHouse() const { return _goingToHouse; }
  bool ForceWanderToHouse() const { return _forceWanderToHouse; }
  bool DecidingToGoToHouse() const { return _deciding; }

  // The bell's call: an active monster not already on its way stops, then runs to the house.
  void RunToTheHouse();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void ResetVars() override;
  void UpdateMonsterBehaviour() override;
  void Stopped() override;
  void UpdateAgentSpeed(float speed) override;
  bool IsPlayerInSight() const override;
  void PlayWanderSound() override;
  void OpenNearbyDoor(GameObject* doorObject) override;
  void Wander() override;
  bool IsWanderPositionValid(const NavigationHit& hit) override;
  glm::vec3 GetWanderTarget() override;
  MinMaxRange GetCurrentWanderRadius() override;
  AudioClipRef GetFootstepPlayAudio() override;

  bool _isDisappointed = false;
  bool _canReachPlayerCached = true;

 private:
  Routine ReturnToHouseAnimation();
  void SetSensesEnabled(bool on);
  bool ManagerWaitsToRemove() const;

  bool _forceWanderToHouse = false;
  bool _getterGoingFarAway = false;
  bool _goingToHouse = false;
  bool _deciding = false;
  float _validPathTimer = 0;
  RoutineHandle _houseRoutine;
};

}  // namespace lurk
