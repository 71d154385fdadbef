#pragma once
// Death, lives and waking up again. When the monster's attack lands (or the cold kills), the
// player's view drops to the floor as a loose physical body, the screen slowly goes black,
// and then either the lives left are shown and the player wakes up where the body fell, or
// the game is over. It sits on the death camera, a transform under the player's head with a
// rigid body, a box collider and a navigation obstacle that are inactive while the player
// lives. Each level subclasses it for what dying means there.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "game/core/MinMaxRange.h"
#include "game/player/BodyHeightFollower.h"

namespace lurk {

class AudioSource;
class BoxCollider;
class CanvasGroup;
class Crouch;
class GenericManager;
class GameObject;
class Image;
class Label;
class NavMeshObstacle;
class PosDeathDisplay;
class Rigidbody;
class SimplePerlinShake;
class THManagerBase;
class Transform;
class UiController;

class DeathAnimation : public Behaviour, public BodyHeightFollower {
 public:
  static constexpr float POS_DEATH_DISPLAY_DELAY = 1;
  static constexpr float POS_DEATH_ACTION_DELAY = 3;
  static constexpr float GAME_OVER_MUSIC_TRANSITION_TIME = 6.5f;
  static constexpr float PERCENT_BLACK_TO_REMOVE_AMBIENT_SOUND = 0.5f;
  static constexpr float PERCENT_BLACK_TO_PLAY_GAME_OVER_MUSIC = 0.75f;
  static constexpr float WOKE_UP_FADE_SPEED = 0.4f;
  static constexpr float FIRST_OPEN_EYE_ALPHA_LIMIT = 0.4f;
  static constexpr float WOKE_UP_FADE_OUT_SPEED = 2.4f;
  static constexpr float STAND_UP_DELAY = 0.5f;
  static constexpr float DELAY_TO_FADE_OUT_WHEN_STANDING = 0.8f;
  static constexpr float DELAY_TO_RESTART = 1;
  static constexpr float PERLIN_SPEED = 1.8f;
  static constexpr float PERLIN_MAGNITUDE = 0.5f;
  static constexpr float PERLIN_ROT_MAGNITUDE = 4;
  static constexpr float WOKE_UP_ANIMATION_SMOOTH_TIME = 0.1f;
  static constexpr float WOKE_UP_ANIMATION_MAX_SPEED = 1;
  static constexpr float WOKE_UP_ANIMATION_ROT_SPEED = 0.04f;
  static constexpr float BLACK_EFFECT_FADE_SPEED = 0.02f;
  static constexpr float FADE_OUT_EFFECT_FADE_SPEED = 0.1f;
  static inline const MinMaxRange PUSH_FORCE_RANGE{4, 5};
  static inline const MinMaxRange START_TORQUE_RANGE{2, 4};
  static inline const MinMaxRange START_STATIC_FORCE_RANGE{1, 2};
  static inline const MinMaxRange START_STATIC_TORQUE_RANGE{0.4f, 0.8f};

  // Where the sequence stands, for the dump.
  enum class Stage { Alive, Dying, Counting, Waking, Over };
  static const char* StageName(Stage stage);

  // State.
  int CurrentLifes = 4;
  bool IsTotallyDead = false;
  bool PlayerInTheSky = false;
  Color BgEffectAlphaLimit{1, 1, 1, 0.9f};

  // Editor-set.
  Handle<AudioSource> ambientSound;
  std::vector<AudioClipRef> getUpClips;
  Handle<AudioSource> counterAudio, gameOverMusic, getUpAudioSource, sufferEffectAudioSource, thumpAudioSource;
  Handle<BoxCollider> fallCollider;
  Handle<Rigidbody> fallBody;
  Handle<NavMeshObstacle> obstacle;
  Handle<CanvasGroup> deadCounterDisplay, exitMenu, gameOverDisplay, inventoryMenu, optionsMenu, pauseMenu,
      posDeathDisplayCanvas, touchControls;
  Color defaultCameraColorize{1, 1, 1, 0};
  Color zeroBloodStage{1, 1, 1, 0.3f};
  Color firstBloodStage{1, 1, 1, 0.6f};
  Color lastBloodStage{1, 1, 1, 0.9f};
  Handle<lurk::Crouch> crouch;
  Handle<GameObject> playerObj;
  Handle<GameObject> secondPlayerObj;
  Handle<Image> fadeImg;
  Handle<Image> painHUD;
  std::vector<Handle<Image>> player2DisabledIcons;
  Handle<lurk::PosDeathDisplay> posDeathDisplay;
  Handle<SimplePerlinShake> perlinShake;
  Handle<Label> deadCounterDisplayText;
  Handle<THManagerBase> enemyManager;
  Handle<GameObject> myParent;
  Handle<lurk::UiController> uiController;
  std::vector<Handle<GameObject>> secondPlayerHorrificPositions;

  Stage CurrentStage() const { return _stage; }

  // The one way into death. A second call while the player is already dying or dead is
  // ignored: one death costs one life.
  void KillPlayer(Transform* killer, bool addForce);
  void CheckMultiplayerConfigurations();
  void UpdateColliderHeight(float height) override;
  void ShowDeathStuff();
  void ShowLastLiveWithDelay();
  void ShowDeadLives();
  // Lets the after-fall shake fade out.
  void DisablePerlin();

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;

 protected:
  // Host of a two-player game: the survivor fell; the monster player's side learns it.
  void TellTheMonsterPlayer(GenericManager* manager);
  virtual void RequestPlayer1Configurations();
  virtual void RequestPlayer2Configurations();
  virtual void Killed();
  virtual void GoingRespawn();
  virtual void CheckPlayerInSky();
  virtual bool CanShowDeadLives();
  virtual void ResetPlayerPosRespawn();
  virtual void ResetCameraFXOnSpawn() = 0;

  void ForceCameraFXOnDeath();
  // Post-processing only where the quality settings allow it, without the death's colorize.
  void ResetQualityCameraFX();
  // Puts this camera back under myParent (the head), at its origin.
  void ReattachToParent();
  void TotallyDead();
  void ShowGameOver();

 private:
  Routine UpdateDeath();
  Routine Respawn();
  Routine WaitPosDeathStuff();
  Routine ShowDeathStuffRoutine();
  void SetColorize(const Color& target, float fraction);
  float FadeAlpha() const;
  void SetFadeAlpha(float alpha);

  Handle<GameObject> _killerTransform;
  Stage _stage = Stage::Alive;
  bool _thumped = false;  // the fall has hit something since the last respawn
};

}  // namespace lurk
