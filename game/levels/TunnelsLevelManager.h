#pragma once
// Prepares the tunnels when they start (the train back at its start, the camera's view
// distance watched, a Horrific two-player game's dark and its blockers) and plays the final
// cut-scene when the player boards the train: the cut-scene camera's own animation, the train
// pulling out with its sound fading, the monster seen on the platform, the music and the win.
// In a two-player game the monster player watches the same cut-scene, and then its result.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animator;
class AudioSource;
class GlowObject;
class Lighter;
class NavMeshAgent;
class Remote_Train;
class THTunnelsManager;
class TunnelsPlayerHand;

class TunnelsLevelManager : public Behaviour {
 public:
  static constexpr float CUTSCENE_FADE_SPEED = 2.5f;

  // Editor-set.
  std::vector<Handle<GlowObject>> singleplayerGlowObjects;
  std::vector<Handle<GameObject>> singleplayerBlockers;
  Handle<THTunnelsManager> thTunnelsManager;
  float trainTarget = 0;
  float timeToFade = 4;
  float timeToCongrats = 4;
  float cutsceneDelay = 0.5f;
  float walkingDelay = 1;
  float targetFog = 60;
  float trainSpeed = 0.15f;
  Handle<Animator> cameraCutscene;
  Handle<GameObject> playerCamera;
  Handle<GameObject> originalTrain, replaceTrain;
  Handle<GameObject> cutsceneEnemy;
  Handle<lurk::Lighter> lighter;
  Handle<TunnelsPlayerHand> playerHand;
  Handle<GameObject> theUmbrafellGameObject;
  Handle<Animator> cutsceneUmbrafellAnimator;
  Handle<NavMeshAgent> cutsceneUmbrafellAgent;
  Handle<GameObject> cutsceneUmbrafellTarget;
  Handle<GameObject> enemyRenderer;
  Handle<AudioSource> trainAudio, numberHitAudio, musicAudio;
  Handle<Remote_Train> remoteTrain;

  // The escape's event (the train's boarding volume). It plays once, and only once the train
  // stands at the platform.
  void AnimationCutscene();
  // The second player's instance, told by the host that the survivor has boarded.
  void PlaySecondPlayerCutscene();
  // From the boarding to the end of the closing shot.
  float CutsceneLength() const;
  bool CutsceneStarted() const { return _cutsceneStarted; }
  // Where the cut-scene stands: 0 not started, 1 train leaving, 2 the monster shown, 3 won.
  int CutsceneStep() const { return _step; }
  void Walk();

  void Update() override;

 private:
  void LevelStart();
  Routine Cutscene();
  Routine TrainLeaving();

  bool _started = false;
  bool _cutsceneStarted = false;
  int _step = 0;
};

}  // namespace lurk
