#pragma once
// The hub of a level run: one per level scene. Every other component of the level finds the
// player, the monster, the panels and the two-player pieces through it. It owns the player's
// status, the won and chased flags, the layer masks ray casts use, the global shader
// keywords, the full-screen fades, the hint entry points, the win sequence and the ways out of
// the level. References to components built elsewhere are checked handles that may be empty;
// every operation works with them empty.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/core/GameEnums.h"
#include "game/core/MinMaxRange.h"
#include "game/core/NavigationQuery.h"

namespace lurk {

class BoxCollider;
class Camera;
class CameraLook;
class CanvasGroup;
class CharacterController;
class DeathAnimation;
class DuzadArizevBase;
class EnemySense;
class GameObject;
class HintView;
class Image;
class InventoryMenu;
class MeshCollider;
class MoveBobSecond;
class MultiplayerEnemyManager;
class PlayerMovement;
class PostProcess;
class Remote_OtherPlayerAnimatorBase;
class Remote_WinScreens;
class SecondFootstepSound;
class SensitivitySlider;
class SimplePlayerHand;
class StandardControls;
class SyncedItemDisabler;
class THManagerBase;
class UiController;

class GenericManager : public Behaviour {
 public:
  static constexpr float FADE_SPEED = 2.5f;
  static constexpr float OCCASIONAL_HINT_DELAY = 0.5f;
  static constexpr float HARD_MODE_WANDER_DIFFICULTY_MULT = 0.9f;
  static constexpr float TIME_TO_APPEAR_BUTTON = 2.5f;
  static constexpr float MINIMUM_Y = -50;
  static constexpr float DANGER_NOTIFICATION_DELAY = 2.5f;
  static constexpr float BACK_BUTTON_FADE_SPEED = 2.5f;
  static constexpr float PLAYER_NAVIGATION_SAMPLE_DISTANCE = 5;
  static constexpr const char* DANGER_WARNING_OBJECT = "Danger Warning";

  // Valid from this manager's creation step until its scene unloads.
  static inline Handle<GenericManager> Instance;

  // State set by code.
  PlayerStatus CurrentPlayerStatus = PlayerStatus::IDLE;
  bool EnemyFollowing = false;
  bool SafeSecondPlayerConnected = false;
  int CurrentTimesPlayed = 0;
  bool PlayerAlreadyWon = false;
  bool PlayerInAttractivePlace = false;
  std::string CurrentPlayerTriggerTag = "Player";
  std::uint32_t LayerDefault = 0;
  int LayerIndexDoorTrigger = -1;
  std::uint32_t LayerDoorTrigger = 0;
  int LayerIndexFallObject = -1;
  int LayerIndexRagdoll = -1;
  Handle<GameObject> enemyObject;
  Handle<lurk::DuzadArizevBase> enemy;
  Handle<lurk::DuzadArizevBase> realEnemy;
  Handle<lurk::EnemySense> realEnemySense;

  // Editor-set: the two players' rigs (the second set belongs to the monster player).
  Handle<lurk::Camera> cam, cam2;
  Handle<lurk::CameraLook> camLook, camLook2;
  Handle<lurk::CharacterController> characterController, characterController2;
  Handle<lurk::SimplePlayerHand> playerHand, playerHand2;
  Handle<lurk::PlayerMovement> playerController, playerController2;
  Handle<lurk::PostProcess> postProcess, postProcess2;
  // Editor-set: the monsters (one per entry of the monster menu) and their managers.
  Handle<lurk::DuzadArizevBase> enemy2;
  std::vector<Handle<GameObject>> enemies;
  Handle<lurk::THManagerBase> enemyManager;
  Handle<lurk::MultiplayerEnemyManager> multiplayerEnemyManager;
  // Editor-set: two-player pieces.
  Handle<lurk::Remote_WinScreens> remoteWinScreens;
  Handle<lurk::Remote_OtherPlayerAnimatorBase> otherPlayerAnimator;
  Handle<GameObject> secondAvatarTransform;
  Handle<lurk::SyncedItemDisabler> syncedItemDisabler;
  std::string networkLinkPrefab;  // the template a fresh network link is made from
  // Editor-set: controls, death, inventory and the user interface.
  Handle<lurk::StandardControls> standardControls;
  Handle<lurk::DeathAnimation> deathAnimation;
  Handle<lurk::InventoryMenu> inventoryMenu;
  Handle<lurk::UiController> uiController;
  Handle<lurk::HintView> hintView;
  Handle<lurk::Image> fadeImg;
  Handle<CanvasGroup> backButtonGroup, loadingScreen, touchControlsGroup, winCanvasGroup;
  Handle<lurk::SensitivitySlider> sensitivitySlider;
  // Editor-set: the monster player's two forms.
  std::vector<Handle<lurk::Image>> player2BigEnabledIcons, player2SmallEnabledIcons;
  Handle<GameObject> player2Mouth;
  float player2BigMouthHeight = 0;
  float player2SmallMouthHeight = 0;
  Handle<lurk::SecondFootstepSound> secondFootstepSound;
  Handle<lurk::MoveBobSecond> moveBobSecond;
  Handle<GameObject> runLoader;
  float characterControllerHeightBig = 2;
  float characterControllerHeightSmall = 1;
  bool useFogControl = false;
  float fogBigMonster = 0;
  float fogSmallMonster = 0;
  // Editor-set: table colliders, parallel arrays.
  std::vector<Handle<lurk::BoxCollider>> tablesBoxColliders;
  std::vector<Handle<lurk::MeshCollider>> tablesMeshColliders;
  // Editor-set: fades and the win sequence.
  float fadeSpeed = 2.5f;  // alpha per second
  float initialFadeSpeed = 1;
  bool skipFirstFadeOut = false;
  bool ignoreCongratulations = false;
  float timeToCongratulationsPostAudio = 6.5f;

  // Current references (the second player's rig after FixSecondPlayerReferences).
  Handle<lurk::PostProcess> PostProcess() const { return postProcess; }
  Handle<lurk::CharacterController> CharacterController() const { return characterController; }
  Handle<lurk::CameraLook> CameraLook() const { return camLook; }
  Handle<lurk::SimplePlayerHand> PlayerHand() const { return playerHand; }
  Handle<lurk::DuzadArizevBase> Enemy() const { return enemy; }
  Handle<lurk::DuzadArizevBase> RealEnemy() const { return realEnemy; }
  Handle<lurk::PlayerMovement> PlayerMovement() const { return playerController; }
  Handle<lurk::InventoryMenu> InventoryMenu() const { return inventoryMenu; }
  Handle<lurk::Camera> Camera() const { return cam; }
  Handle<lurk::SyncedItemDisabler> SyncedItemDisabler() const { return syncedItemDisabler; }
  float FadeSpeed() const { return fadeSpeed; }
  float InitialFadeSpeed() const { return initialFadeSpeed; }
  void SetInitialFadeSpeed(float speed) { initialFadeSpeed = speed; }
  bool fading() const { return _fading; }

  // Hints by text-table key; the second player never sees them.
  void ShowHint(const std::string& id);
  // An already localised text, on every instance.
  void ShowHintRaw(const std::string& text);
  void ShowHintDelayed(const std::string& id, float extraDelay = 0);
  // One-player games: the "Danger Warning" banner, 2.5 s from now.
  void ShouldLightNotification();

  // Fades of the full-screen image to opaque and to clear; one runs at a time, a second
  // waits for the first to end.
  Routine FadeInCoroutine(float speed);
  Routine FadeOutCoroutine(float speed);
  float GetFadeLength() const { return 1 / fadeSpeed; }

  void PlayerWin();
  // The host of a two-player game, once the survivor has escaped: the monster player's
  // appearances stop and the other side learns the result.
  void SendEscapeToSecondPlayer();
  Routine PostFadeWin();
  void ReloadLevel();
  void BackToMainMenu();

  void SimpleInitDuzadArizev();
  void SetDuzadArizevMode(bool actif);
  void FixSecondPlayerReferences();
  bool IsSecondPlayerSpawned() const;

  // Whether a navigation-mesh point can walk to the player (within a path-length range).
  bool CanReachPlayerFrom(const NavigationHit& navHit) const;
  bool CanReachPlayerFrom(const NavigationHit& navHit, const MinMaxRange& distanceRange) const;
  static bool CanReachPlayerFrom(const glm::vec3& playerPosition, const NavigationHit& navHit,
                                 const MinMaxRange& distanceRange);

  void Awake() override;
  void Start() override;

 private:
  static bool CanReach(const glm::vec3& playerPosition, const NavigationHit& navHit, const MinMaxRange* range);
  void DefineLayers();
  void ChooseMonster();
  void ApplyDesktopPolicy();
  bool PlayerPosition(glm::vec3& position) const;
  Routine ShowHintDelayedRoutine(std::string id, float delay);
  Routine DangerNotificationRoutine();
  Routine WinFadeAnimation();
  Routine SetDuzadArizevModeInternal(bool actif);

  bool _fading = false;
};

}  // namespace lurk
