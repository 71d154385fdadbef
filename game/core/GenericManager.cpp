/*
 * Runs a level from its first frame to the way out. Awake sorts out which side this instance plays
 * and, offline, picks the monster; Start applies the settings and lifts the opening black; later
 * calls show hints, play the win sequence, switch the monster player's form and test whether the
 * player can be reached. Scene pieces are fetched through handles at the point of use, and a
 * missing one skips its step. Timed work runs in routines, and the two fades take turns through
 * _fading.
 */
#include "game/core/GenericManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GameLayers.h"
#include "game/core/GameSettings.h"
#include "game/core/HintView.h"
#include "game/core/Notification.h"
#include "engine/render/PostProcess.h"
#include "game/core/PostProcessVolume.h"
#include "engine/render/Shader.h"
#include "game/core/UiController.h"
#include "game/death/DeathAnimation.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THManagerBase.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerEnemyManager.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_WinScreens.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MainMenuManager.h"

namespace lurk {

namespace {

// Scene objects that only touch screens use.
const char* const TOUCH_ONLY_OBJECTS[] = {"Touch Look",     "Joystick",       "Bite Button",
                                          "Options Button", "Crouch Button", "Inventory Button"};

// Both ask for the current status on each call. The host of a two-player game is neither, so not
// being offline does not mean being the second player.
bool IsPlayer2() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2; }
bool IsOffline() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF; }

}  // namespace

// ---- creation and start ---------------------------------------------------------------

void GenericManager::Awake() {
  MainMenuManager::FullReset();
  Instance = this;
  // On desktops the keyboard controls get their first set-up here (it arrives with the
  // player's components); the death component prepares the rig for this instance's role,
  // which re-points the references on the second player.
  if (DeathAnimation* death = deathAnimation.Get()) death->CheckMultiplayerConfigurations();
  CurrentPlayerTriggerTag = IsPlayer2() ? "Enemy" : "Player";
  Shader::DisableKeyword("GLOW_ON");
  // Set either way, so a level does not inherit the keyword from an earlier one played in the
  // other role.
  if (IsPlayer2()) {
    Shader::EnableKeyword("MIN_LIGHT_ON");
  } else {
    Shader::DisableKeyword("MIN_LIGHT_ON");
  }
  DefineLayers();
  if (IsOffline()) ChooseMonster();
}

// The LayerIndex fields hold layer numbers and the other two hold bit masks: Rain Blocker at index
// 8 adds 256 to LayerDefault, and Door Trigger at index 9 gives the mask 512. The lookups go by
// name, so the names must be defined first.
void GenericManager::DefineLayers() {
  LayerDefault = Layers::Bit(Layers::NameToLayer(GameLayers::DEFAULT)) |
                 Layers::Bit(Layers::NameToLayer(GameLayers::RAIN_BLOCKER));
  LayerIndexDoorTrigger = Layers::NameToLayer(GameLayers::DOOR_TRIGGER);
  LayerIndexFallObject = Layers::NameToLayer(GameLayers::FALL_OBJECT);
  LayerIndexRagdoll = Layers::NameToLayer(GameLayers::RAGDOLL);
  LayerDoorTrigger = Layers::Bit(LayerIndexDoorTrigger);
}

void GenericManager::ChooseMonster() {
  if (enemies.empty()) return;
  int index = GameSettings::Instance ? GameSettings::Instance->PreferredMonster() : 0;
  // The stored choice can be edited by hand: an index outside the list means the first
  // monster, and the stored value stays as it is.
  if (index < 0 || index >= static_cast<int>(enemies.size())) {
    Log::Warning("Preferred Monster " + std::to_string(index) + " is not one of the " +
                 std::to_string(enemies.size()) + " monsters of this level; using the first");
    index = 0;
  }
  enemyObject = enemies[static_cast<size_t>(index)];
  if (GameObject* monster = enemyObject.Get()) {
    enemy = Handle<DuzadArizevBase>(monster->GetComponent<DuzadArizevBase>());
    // The same as enemy at this point, but FixSecondPlayerReferences replaces enemy and leaves
    // this one. Code that means the monster itself, such as the sound fade in PlayerWin, uses this
    // field.
    realEnemy = enemy;
    realEnemySense = Handle<EnemySense>(monster->GetComponent<EnemySense>());
  }
}

void GenericManager::Start() {
  GameSettings* settings = GameSettings::Instance.Get();
  if (settings) {
    // Read before the count goes up: the first level ever started sees 0 here, and the store holds
    // 1 afterwards. A reloaded level counts as another start.
    CurrentTimesPlayed = settings->TimesPlayed();
    settings->NotFirstTime();
  }
  const bool advanced = settings && settings->AdvancedGraphics();
  const bool desktop = !GameSettings::IsHandheld();
  if (lurk::PostProcess* effect = postProcess.Get()) {
    // On a desktop both go on here and ApplyDesktopPolicy then takes bloom off again, leaving the
    // vignette; a handheld gets both or neither, by the graphics choice.
    effect->bloom = effect->vignette = advanced || desktop;
    effect->SetEnabled(true);
  }
  if (Image* image = fadeImg.Get()) {
    // The screen starts fully black and the fade below lifts it. With skipFirstFadeOut set it
    // stays black until a later fade out, except on the second player's side.
    image->color = Color::Black();
    image->SetEnabled(true);
  }
  // The sensitivity slider shows the stored sensitivity once the slider exists; the second
  // player's tables switch to their exact colliders in Horrific games once physics exists.
  if (settings) settings->SetUiFpsActive(false);
  if (!skipFirstFadeOut || IsPlayer2()) StartRoutine(FadeOutCoroutine(initialFadeSpeed));
  if (desktop) ApplyDesktopPolicy();
}

// Has to run after Start has set up the effect, or bloom would come back on. Volumes are switched
// on here but never off, so without advanced graphics they keep the state they had.
void GenericManager::ApplyDesktopPolicy() {
  if (lurk::PostProcess* effect = postProcess.Get()) effect->bloom = false;
  if (GameSettings::Instance && GameSettings::Instance->AdvancedGraphics())
    for (PostProcessVolume* volume : gameObject().scene().FindObjectsOfType<PostProcessVolume>(true))
      volume->SetEnabled(true);
  // The keyboard controls are set up and enabled, and the cursor locked and hidden, by the
  // player's input components when they exist.
  for (const char* name : TOUCH_ONLY_OBJECTS)
    if (GameObject* o = gameObject().scene().Find(name)) o->SetActive(false);
}

// ---- hints ----------------------------------------------------------------------------

void GenericManager::ShowHint(const std::string& id) {
  if (IsPlayer2()) return;
  if (!LocalizationManager::Instance) {
    Log::Error("hint \"" + id + "\": no text table is loaded");
    return;
  }
  if (const auto text = LocalizationManager::Instance->GetLocalizedText(id)) ShowHintRaw(*text);
}

void GenericManager::ShowHintRaw(const std::string& text) {
  if (HintView* view = hintView.Get()) view->Show(text);
}

void GenericManager::ShowHintDelayed(const std::string& id, float extraDelay) {
  StartRoutine(ShowHintDelayedRoutine(id, extraDelay + OCCASIONAL_HINT_DELAY));
}

// The id is taken by value because the routine outlives the call that started it; a reference
// could point to a string already gone after the wait.
Routine GenericManager::ShowHintDelayedRoutine(std::string id, float delay) {
  co_await Seconds(delay);
  ShowHint(id);
}

void GenericManager::ShouldLightNotification() {
  if (IsOffline()) StartRoutine(DangerNotificationRoutine());
}

Routine GenericManager::DangerNotificationRoutine() {
  co_await Seconds(DANGER_NOTIFICATION_DELAY);
  if (GameObject* warning = GameObject::Find(DANGER_WARNING_OBJECT))
    if (Notification* notification = warning->GetComponent<Notification>()) notification->Show();
}

// ---- fades ----------------------------------------------------------------------------

Routine GenericManager::FadeInCoroutine(float speed) {
  // It is the black image that fades in, so the screen goes dark; FadeOutCoroutine uncovers it.
  // Waiting for a running fade keeps two routines from pulling the same alpha in opposite
  // directions.
  if (_fading) co_await Until([this] { return !_fading; });
  _fading = true;
  if (Image* image = fadeImg.Get()) image->SetEnabled(true);
  // The handle is resolved again each frame, as the image can be destroyed between frames; the
  // loop then ends and the flag is still cleared.
  while (Image* image = fadeImg.Get()) {
    if (image->color.a >= 1) break;
    image->color.a = CommonUtils::LinearApproximationUp(image->color.a, 1, speed);
    co_await NextFrame();
  }
  // Both ways out of the loop lead here. A return added inside it would leave later fades waiting
  // for good.
  _fading = false;
}

Routine GenericManager::FadeOutCoroutine(float speed) {
  if (_fading) co_await Until([this] { return !_fading; });
  _fading = true;
  while (Image* image = fadeImg.Get()) {
    if (image->color.a <= 0) {
      image->SetEnabled(false);
      break;
    }
    image->color.a = CommonUtils::LinearApproximationDown(image->color.a, 0, speed);
    co_await NextFrame();
  }
  _fading = false;
}

// ---- win and leaving -------------------------------------------------------------------

void GenericManager::PlayerWin() {
  PlayerAlreadyWon = true;
  if (UiController* ui = uiController.Get()) ui->TogglePanel(touchControlsGroup.Get());
  // One-player games stop the tension manager and fade the monster's sounds out; the host of
  // a two-player game stops the monster player's appearances and sends the result.
  if (IsOffline()) {
    if (THManagerBase* tension = enemyManager.Get()) tension->SetEnabled(false);
    if (DuzadArizevBase* monster = realEnemy.Get()) monster->FadeOutVolumes();
  } else {
    SendEscapeToSecondPlayer();
  }
  StartRoutine(WinFadeAnimation());
}

void GenericManager::SendEscapeToSecondPlayer() {
  if (GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_1) return;
  if (MultiplayerEnemyManager* monster = multiplayerEnemyManager.Get()) monster->DisableEnemyManager();
  if (Remote_WinScreens* screens = remoteWinScreens.Get()) screens->ShowGameOverResult();
}

// Each step waits for the one before: black screen, touch controls off, pause, win panel and back
// button, monster off. With ignoreCongratulations set it ends on the black screen once the touch
// controls are off, with no win panel and the monster not switched off.
Routine GenericManager::WinFadeAnimation() {
  co_await FadeInCoroutine(FADE_SPEED);
  if (CanvasGroup* touch = touchControlsGroup.Get()) touch->gameObject().SetActive(false);
  if (ignoreCongratulations) co_return;
  co_await Seconds(timeToCongratulationsPostAudio);
  co_await PostFadeWin();
  if (GameObject* monster = enemyObject.Get()) monster->SetActive(false);
}

Routine GenericManager::PostFadeWin() {
  if (UiController* ui = uiController.Get()) ui->TogglePanel(winCanvasGroup.Get());
  co_await Seconds(TIME_TO_APPEAR_BUTTON);
  // The button takes input from the start of its fade, so the player need not wait until it is
  // fully visible.
  if (CanvasGroup* back = backButtonGroup.Get()) {
    back->blocksRaycasts = true;
    back->interactable = true;
  }
  while (CanvasGroup* back = backButtonGroup.Get()) {
    if (back->alpha >= 1) break;
    back->alpha = CommonUtils::LinearApproximationUp(back->alpha, 1, BACK_BUTTON_FADE_SPEED);
    co_await NextFrame();
  }
}

void GenericManager::ReloadLevel() {
  if (UiController* ui = uiController.Get()) ui->TogglePanel(loadingScreen.Get());
  GameSettings::ReloadLevel();
}

void GenericManager::BackToMainMenu() {
  if (UiController* ui = uiController.Get()) ui->TogglePanel(loadingScreen.Get());
  if (GameNetworking* link = GameNetworking::Instance.Get()) {
    // The old link is stopped and destroyed before a new one is made, so the menu does not reuse
    // the finished game's link. If the prefab fails, the error is logged and the menu still loads.
    link->StopNetworking();
    Destroy(&link->gameObject());
  }
  if (!networkLinkPrefab.empty()) {
    std::string error;
    if (!InstantiatePrefab(networkLinkPrefab, nullptr, error)) Log::Error(error);
  }
  GameSettings::LoadLevel(GameSettings::MAIN_MENU_SCENE);
}

// ---- the monster player's form ----------------------------------------------------------

void GenericManager::SimpleInitDuzadArizev() {
  // A reduced form of the switch to big: no wait, and the small icons, mouth, avatar and run
  // loader are left as they are.
  for (const Handle<Image>& icon : player2BigEnabledIcons)
    if (Image* image = icon.Get()) image->SetEnabled(true);
  if (useFogControl) RenderSettings::fogEndDistance = fogBigMonster;
}

void GenericManager::SetDuzadArizevMode(bool actif) { StartRoutine(SetDuzadArizevModeInternal(actif)); }

Routine GenericManager::SetDuzadArizevModeInternal(bool actif) {
  // Going small waits a frame first; the mouth animation of the second player's avatar, once
  // it exists, is also waited for here while it animates.
  if (!actif) co_await NextFrame();
  for (const Handle<Image>& icon : player2BigEnabledIcons)
    if (Image* image = icon.Get()) image->SetEnabled(actif);
  for (const Handle<Image>& icon : player2SmallEnabledIcons)
    if (Image* image = icon.Get()) image->SetEnabled(!actif);
  if (GameObject* mouth = player2Mouth.Get())
    mouth->transform().localPosition.y = actif ? player2BigMouthHeight : player2SmallMouthHeight;
  // The other instance shows the form the second player takes. The footstep, head-bob and
  // movement speed profiles and the character controller's height follow the form once those
  // components exist.
  if (IsPlayer2())
    if (Remote_OtherPlayerAnimatorBase* avatar = otherPlayerAnimator.Get()) avatar->SecondPlayerIsDuzadArizev.Set(actif);
  if (GameObject* loader = runLoader.Get()) loader->SetActive(actif);
  if (useFogControl) RenderSettings::fogEndDistance = actif ? fogBigMonster : fogSmallMonster;
}

// Copies the second player's set over the ordinary names, so code using them needs no role check:
// PlayerPosition, for one, then follows characterController2. Start reads postProcess, so the swap
// has to come before it.
void GenericManager::FixSecondPlayerReferences() {
  postProcess = postProcess2;
  characterController = characterController2;
  playerHand = playerHand2;
  camLook = camLook2;
  playerController = playerController2;
  enemy = enemy2;
  cam = cam2;
}

bool GenericManager::IsSecondPlayerSpawned() const {
  const GameObject* avatar = secondAvatarTransform.Get();
  // An avatar that exists but sits at or below MINIMUM_Y does not count as spawned.
  return avatar && avatar->transform().position().y > MINIMUM_Y;
}

// ---- reachability -----------------------------------------------------------------------

bool GenericManager::PlayerPosition(glm::vec3& position) const {
  const lurk::CharacterController* controller = characterController.Get();
  if (!controller) return false;
  position = controller->transform().position();
  return true;
}

bool GenericManager::CanReachPlayerFrom(const NavigationHit& navHit) const {
  glm::vec3 player;
  return PlayerPosition(player) && CanReach(player, navHit, nullptr);
}

bool GenericManager::CanReachPlayerFrom(const NavigationHit& navHit, const MinMaxRange& distanceRange) const {
  glm::vec3 player;
  return PlayerPosition(player) && CanReach(player, navHit, &distanceRange);
}

bool GenericManager::CanReachPlayerFrom(const glm::vec3& playerPosition, const NavigationHit& navHit,
                                        const MinMaxRange& distanceRange) {
  return CanReach(playerPosition, navHit, &distanceRange);
}

// Answers whether a full route leads from navHit to the player. The player's position is first
// moved to a navigable point nearby, since the player may stand slightly off one; no such point
// within the sample distance, or no navigation at all, means unreachable. The start is used as
// given, so navHit must come from a successful query.
bool GenericManager::CanReach(const glm::vec3& playerPosition, const NavigationHit& navHit, const MinMaxRange* range) {
  const NavigationQuery* navigation = NavigationQuery::Current();
  if (!navigation) return false;
  NavigationHit target;
  if (!navigation->SamplePosition(playerPosition, PLAYER_NAVIGATION_SAMPLE_DISTANCE, NavigationQuery::ALL_AREAS,
                                  target))
    return false;
  NavigationPath path;
  if (!navigation->CalculatePath(navHit.position, target.position, NavigationQuery::ALL_AREAS, path)) return false;
  // A path can be found that stops short of the target, so success alone is not enough.
  if (path.status != NavigationPathStatus::Complete) return false;
  // The range applies to the length along the route, not the straight line: a player 5 units away
  // behind a wall, with a 20-unit way round, fits a range of 10 to 25.
  return !range || CommonUtils::IsPathLengthInRange(path, *range);
}

}  // namespace lurk
