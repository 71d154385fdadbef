/*
 * Carries the player from a fatal blow to either waking up or the end of the game. A blow accepted
 * by KillPlayer costs a life, lets the camera fall as a physical body and starts UpdateDeath,
 * which darkens the screen and then branches: ShowDeadLives leads into Respawn, while TotallyDead
 * leads to the game over panel and WaitPosDeathStuff. The routines share the stage, the life count
 * and the fade image's alpha, which their loops both change and test. Respawn has to reach its
 * end, where the stage returns to Alive, before another blow can count.
 */
#include "game/death/DeathAnimation.h"

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/items/PlayerHand.h"
#include "game/items/UnlockButtonEnabler.h"
#include "game/core/NavigationQuery.h"
#include "game/core/UiController.h"
#include "game/death/PosDeathDisplay.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THManagerBase.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerEnemyManager.h"
#include "game/net/Remote_OtherPlayerAnimatorBase.h"
#include "game/net/Remote_WinScreens.h"
#include "game/player/CameraLook.h"
#include "game/player/Crouch.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SimplePerlinShake.h"

namespace lurk {

namespace {

GenericManager* Manager() { return GenericManager::Instance.Get(); }

// The fraction is not clamped, so callers keep it between 0 and 1; beyond that the colour
// overshoots its target.
Color LerpColor(const Color& from, const Color& to, float fraction) {
  return {Mathf::LerpUnclamped(from.r, to.r, fraction), Mathf::LerpUnclamped(from.g, to.g, fraction),
          Mathf::LerpUnclamped(from.b, to.b, fraction), Mathf::LerpUnclamped(from.a, to.a, fraction)};
}

}  // namespace

const char* DeathAnimation::StageName(Stage stage) {
  switch (stage) {
    case Stage::Alive: return "alive";
    case Stage::Dying: return "dying";
    case Stage::Counting: return "counting";
    case Stage::Waking: return "waking";
    case Stage::Over: return "over";
  }
  return "alive";
}

// With a single life, the first death takes the count to 0 and, by the default rules below, ends
// the game.
void DeathAnimation::Start() {
  const GameSettings* settings = GameSettings::Instance.Get();
  if (settings && settings->HardMode()) CurrentLifes = 1;
}

// With no fade image the screen counts as black, so the darkening loop in UpdateDeath ends at once
// instead of waiting for an alpha that cannot change.
float DeathAnimation::FadeAlpha() const { return fadeImg ? fadeImg->color.a : 1; }

void DeathAnimation::SetFadeAlpha(float alpha) {
  if (Image* image = fadeImg.Get()) image->color.a = alpha;
}

// Each call covers a share of the distance still left, so repeated calls near the target ever more
// slowly. With a fraction of 0.02 and a target alpha of 0.9, an alpha of 0 becomes 0.018 and then
// about 0.0356.
void DeathAnimation::SetColorize(const Color& target, float fraction) {
  GenericManager* manager = Manager();
  if (PostProcess* post = manager ? manager->PostProcess().Get() : nullptr)
    post->colorizeColor = LerpColor(post->colorizeColor, target, fraction);
}

void DeathAnimation::KillPlayer(Transform* killer, bool addForce) {
  GenericManager* manager = Manager();
  // A second blow while the body is still falling (or after the game is over) changes nothing.
  if (_stage != Stage::Alive || IsTotallyDead) return;
  // The stage belongs to this object, but the status is shared through the manager, so a player
  // marked dead elsewhere is refused here as well.
  if (manager && manager->CurrentPlayerStatus == PlayerStatus::DEAD) return;
  _stage = Stage::Dying;
  if (manager) {
    manager->CurrentPlayerStatus = PlayerStatus::DEAD;
    manager->EnemyFollowing = false;
  }
  _killerTransform = killer ? Handle<GameObject>(&killer->gameObject()) : Handle<GameObject>();
  // The life goes before the pain overlay and CheckPlayerInSky, which both work from the count
  // that is left.
  CurrentLifes -= 1;
  TellTheMonsterPlayer(manager);
  GameSettings::RumbleControllers(0.8f, 0.3f, 700);  // the body falls

  if (CanvasGroup* touch = touchControls.Get()) touch->gameObject().SetActive(false);
  UiController::ForceStatus(touchControls.Get(), true);
  UiController::ForceStatus(optionsMenu.Get(), true);
  UiController::ForceStatus(pauseMenu.Get(), false);
  UiController::ForceStatus(exitMenu.Get(), false);
  UiController::ForceStatus(inventoryMenu.Get(), false);

  // The camera leaves the player's hierarchy, keeping its place in the world, before playerObj is
  // switched off. As a child it would be switched off too, and could neither fall nor show the
  // death.
  transform().SetParent(nullptr, true);
  SimplePlayerMovement* movement = manager ? manager->PlayerMovement().Get() : nullptr;
  if (movement) movement->ResetVelocity();
  if (GameObject* player = playerObj.Get()) player->SetActive(false);
  if (movement) movement->ResetSimpleTriggers();

  Killed();

  // Starting from four lives, the deaths that leave 3, 2 and 1 use default alphas of 0.3, 0.6 and
  // 0.9. The last case does not enable the overlay: it relies on the death before having done so,
  // since Respawn hides it only at 3.
  if (Image* pain = painHUD.Get()) {
    if (CurrentLifes == 3) {
      pain->SetEnabled(true);
      pain->color = zeroBloodStage;
    } else if (CurrentLifes == 2) {
      pain->SetEnabled(true);
      pain->color = firstBloodStage;
    } else if (CurrentLifes == 1) {
      pain->color = lastBloodStage;
    }
  }

  if (Image* fade = fadeImg.Get()) fade->SetEnabled(true);
  if (BoxCollider* box = fallCollider.Get()) box->SetEnabled(true);
  if (NavMeshObstacle* carve = obstacle.Get()) carve->SetEnabled(true);
  if (Rigidbody* body = fallBody.Get()) {
    // The body must stop being kinematic before the pushes below, because forces do not move a
    // kinematic body.
    body->SetKinematic(false);
    // The push follows the way the killer faces. Without a killer, the camera's own forward
    // direction is used.
    const glm::vec3 forward = killer ? killer->forward() : transform().forward();
    // A hard blow changes the speed by 4 to 5 and spins the body by 2 to 4 either way on each
    // world axis. VelocityChange leaves mass out, so these ranges hold whatever the body weighs.
    if (addForce) {
      body->AddForce(forward * PUSH_FORCE_RANGE.GetRandomValue(), ForceMode::VelocityChange);
      body->AddTorque(glm::vec3(START_TORQUE_RANGE.GetRandomValueWithRandomSign(),
                                START_TORQUE_RANGE.GetRandomValueWithRandomSign(),
                                START_TORQUE_RANGE.GetRandomValueWithRandomSign()),
                      ForceMode::VelocityChange);
    } else {
      // Without a blow the body just topples: a weaker push, a tilt about its own x axis that
      // always has the same sign, a roll either way and no turn about y.
      body->AddForce(forward * START_STATIC_FORCE_RANGE.GetRandomValue(), ForceMode::VelocityChange);
      body->AddRelativeTorque(glm::vec3(START_STATIC_TORQUE_RANGE.GetRandomValue(), 0,
                                        START_STATIC_TORQUE_RANGE.GetRandomValueWithRandomSign()),
                              ForceMode::VelocityChange);
    }
  }
  if (EnemySense* sense = manager ? manager->realEnemySense.Get() : nullptr) sense->SetEnabled(false);
  // This has to precede the routine, which reads PlayerInTheSky to decide whether the ambient
  // sound gives way to the game over music.
  CheckPlayerInSky();
  StartRoutine(UpdateDeath());
}

// Post-processing is turned on whatever the quality settings say, so the death tint shows even
// where it is normally off. ResetQualityCameraFX goes back to the settings.
void DeathAnimation::ForceCameraFXOnDeath() {
  GenericManager* manager = Manager();
  if (PostProcess* post = manager ? manager->PostProcess().Get() : nullptr) {
    post->SetEnabled(true);
    post->colorize = true;
  }
}

Routine DeathAnimation::UpdateDeath() {
  ForceCameraFXOnDeath();
  // A fade of the level manager still clearing the screen (the level's start, the last
  // wake-up) would undo this darkening frame by frame; the death fade starts after it.
  if (const GenericManager* manager = Manager(); manager && manager->fading())
    co_await Until([] { return !Manager() || !Manager()->fading(); });
  // KillPlayer has already enabled the image; doing it again covers a change made to it during the
  // wait above.
  if (Image* image = fadeImg.Get()) image->SetEnabled(true);
  // The alpha grows by 0.1 a second, so a clear screen takes ten seconds to turn black. On a final
  // death the ambient sound stops after about five seconds and the music starts after about seven
  // and a half; the isPlaying tests keep either call from being repeated every frame.
  while (FadeAlpha() < 1) {
    SetFadeAlpha(std::min(1.0f, FadeAlpha() + FADE_OUT_EFFECT_FADE_SPEED * Time::deltaTime()));
    SetColorize(BgEffectAlphaLimit, BLACK_EFFECT_FADE_SPEED);
    if (PlayerInTheSky) {
      AudioSource* ambient = ambientSound.Get();
      if (FadeAlpha() > PERCENT_BLACK_TO_REMOVE_AMBIENT_SOUND && ambient && ambient->isPlaying()) ambient->Stop();
      AudioSource* music = gameOverMusic.Get();
      if (FadeAlpha() > PERCENT_BLACK_TO_PLAY_GAME_OVER_MUSIC && music && !music->isPlaying()) music->Play();
    }
    co_await NextFrame();
  }
  // The choice is made only once the screen is black, so a life granted during the fade still
  // counts under the default rule.
  if (CanShowDeadLives()) {
    co_await Seconds(POS_DEATH_DISPLAY_DELAY);
    ShowDeadLives();
  } else {
    TotallyDead();
    ShowGameOver();
    StartRoutine(WaitPosDeathStuff());
  }
}

// Reached from UpdateDeath or through the delayed call in ShowLastLiveWithDelay. The number shown
// is already reduced: the first of four deaths shows 3.
void DeathAnimation::ShowDeadLives() {
  _stage = Stage::Counting;
  if (Label* text = deadCounterDisplayText.Get()) text->text = std::to_string(CurrentLifes);
  UiController::ForceStatus(deadCounterDisplay.Get(), true);
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF) {
    if (THManagerBase* tension = enemyManager.Get()) tension->Disappear();
  }
  if (AudioSource* counter = counterAudio.Get()) counter->Play();
  StartRoutine(Respawn());
}

// Runs behind the black screen at first, half opens the eyes, raises the camera to the head while
// darkening again, and restores the living player under that second blackness so the switch is not
// seen.
Routine DeathAnimation::Respawn() {
  co_await Seconds(POS_DEATH_ACTION_DELAY);
  _stage = Stage::Waking;
  _killerTransform = {};
  // Physics must let go of the body before the code below moves the transform itself. The obstacle
  // is switched off a frame before ResetPlayerPosRespawn samples the navigation around the spot it
  // covered.
  if (BoxCollider* box = fallCollider.Get()) box->SetEnabled(false);
  if (Rigidbody* body = fallBody.Get()) body->SetKinematic(true);
  if (NavMeshObstacle* carve = obstacle.Get()) carve->SetEnabled(false);
  co_await NextFrame();

  GenericManager* manager = Manager();
  if (UiController* ui = uiController.Get()) ui->TogglePanel(deadCounterDisplay.Get());
  CameraLook* look = manager ? manager->CameraLook().Get() : nullptr;
  if (look) {
    // rotationX is the yaw, as its use in targetRotation shows, so the player wakes facing a
    // random whole degree with the default pitch.
    look->rotationX = static_cast<float>(Random::Range(-180, 180));
    look->rotationY = look->DefaultRotY;
  }
  ResetPlayerPosRespawn();
  // DisablePerlin cleared Active after the fall. Set here, it stays set when the component is
  // disabled at the end of this routine, ready for the next fall.
  if (SimplePerlinShake* shake = perlinShake.Get()) shake->Active = true;

  // From 1 down to 0.4 at 0.4 a second takes 1.5 seconds. The max lands exactly on the limit,
  // which is what ends the loop.
  while (FadeAlpha() > FIRST_OPEN_EYE_ALPHA_LIMIT) {
    SetFadeAlpha(std::max(FadeAlpha() - WOKE_UP_FADE_SPEED * Time::deltaTime(), FIRST_OPEN_EYE_ALPHA_LIMIT));
    co_await NextFrame();
  }

  if (!getUpClips.empty() && getUpAudioSource) {
    getUpAudioSource->clip = CommonUtils::RandomItem(getUpClips);
    getUpAudioSource->Play();
  }
  // Read only after ResetPlayerPosRespawn has moved the player, so the target is the head at its
  // new place.
  const glm::vec3 targetPosition = myParent ? myParent->transform().position() : transform().position();
  // The look's yaw is the body's own, under whatever turns the player's rig in the scene.
  const Transform* rig = look ? look->transform().parent() : nullptr;
  const glm::quat targetRotation =
      (rig ? rig->rotation() : glm::quat(1, 0, 0, 0)) * Rotation::Euler(0, look ? look->rotationX : 0, 0);
  glm::vec3 startPosition = transform().position();
  // A random start for each axis keeps the three noise values from moving together and makes one
  // waking differ from the next.
  const glm::vec3 noiseTimes = Random::InsideUnitSphere() * 1000.0f;
  glm::vec3 noise = noiseTimes;
  glm::vec3 velocity(0);
  float timer = 0;
  bool first = true;
  // The timer sets the phases: the view lies still for 0.5 seconds, then rises, and from 0.8
  // seconds the screen darkens while the rise goes on. Only the full fade ends the loop, whether
  // or not the camera has reached the head.
  while (FadeAlpha() < 1) {
    if (!first) timer += Time::deltaTime();
    first = false;
    const float nx = Mathf::PerlinNoise(noise.x, 0), ny = Mathf::PerlinNoise(noise.y, 0), nz = Mathf::PerlinNoise(noise.z, 0);
    if (timer > STAND_UP_DELAY) {
      // startPosition holds the smooth path without the wobble, which is added only to the
      // transform; otherwise each frame's noise would pile up in the path. velocity carries
      // SmoothDamp's state from frame to frame and must outlive the loop body.
      startPosition = Mathf::SmoothDamp(startPosition, targetPosition, velocity, WOKE_UP_ANIMATION_SMOOTH_TIME,
                                 Time::deltaTime(), WOKE_UP_ANIMATION_MAX_SPEED);
      const float wobble = Mathf::PerlinNoise(timer, 0);
      const float m = wobble * PERLIN_MAGNITUDE;
      // Negative vertical noise is cut to zero, unlike the sideways noise.
      transform().SetPosition(startPosition + glm::vec3(nx * m, std::max(ny, 0.0f) * m, nz * m));
      // Each pass closes 4 percent of the angle left: 100 degrees become 96, then 92.16, before
      // the wobble. Unlike the position, the rotation starts from the transform itself, so the
      // last frame's wobble is part of it.
      const glm::quat turned = glm::slerp(transform().rotation(), targetRotation, WOKE_UP_ANIMATION_ROT_SPEED);
      transform().SetRotation(turned * Rotation::Euler(glm::vec3(nx, ny, nz) * wobble * PERLIN_ROT_MAGNITUDE));
    }
    if (timer > DELAY_TO_FADE_OUT_WHEN_STANDING)
      SetFadeAlpha(CommonUtils::LinearApproximationUp(FadeAlpha(), 1, WOKE_UP_FADE_OUT_SPEED));
    SetColorize(defaultCameraColorize, BLACK_EFFECT_FADE_SPEED);
    noise += glm::vec3(PERLIN_SPEED * Time::deltaTime());
    co_await NextFrame();
  }
  co_await Seconds(DELAY_TO_RESTART);

  ResetCameraFXOnSpawn();
  if (look) look->UpdateTransformRotations();
  // The status is alive again from here, but KillPlayer still refuses blows until the stage
  // changes further down, when the player and camera are back together.
  if (manager) manager->CurrentPlayerStatus = PlayerStatus::IDLE;
  if (GameObject* player = playerObj.Get()) player->SetActive(true);
  if (Crouch* crouching = crouch.Get()) crouching->ForceReset();
  ReattachToParent();
  if (SimplePerlinShake* shake = perlinShake.Get()) shake->SetEnabled(false);
  // Lets the next fall make its sounds and shake again.
  _thumped = false;
  // The first wound vanishes on waking; from two lives down the overlay stays on during play.
  if (CurrentLifes == 3) {
    if (Image* pain = painHUD.Get()) pain->SetEnabled(false);
  }
  if (CanvasGroup* touch = touchControls.Get()) touch->gameObject().SetActive(true);
  SetEnabled(true);
  if (EnemySense* sense = manager ? manager->realEnemySense.Get() : nullptr) sense->SetEnabled(true);
  _stage = Stage::Alive;
  if (manager && GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1)
    if (Remote_OtherPlayerAnimatorBase* avatar = manager->otherPlayerAnimator.Get()) avatar->SetPlayerRagdollActive(false);
  GoingRespawn();
  // The loop above left the screen black, and the manager's fade clears it. It runs on the manager
  // and is not awaited, so a new death can come during it; UpdateDeath waits for that case.
  if (manager) manager->StartRoutine(manager->FadeOutCoroutine(manager->FadeSpeed()));
}

void DeathAnimation::ResetQualityCameraFX() {
  GenericManager* manager = Manager();
  PostProcess* post = manager ? manager->PostProcess().Get() : nullptr;
  if (!post) return;
  const GameSettings* settings = GameSettings::Instance.Get();
  // Handheld devices get post-processing only with advanced graphics chosen; other platforms get
  // it regardless.
  post->SetEnabled((settings && settings->AdvancedGraphics()) || !GameSettings::IsHandheld());
  post->colorize = false;
  // SetColorize continues from the current colour, so a zero alpha lets the next death's tint
  // build up from nothing.
  post->colorizeColor.a = 0;
}

// Zeroing the local pose drops whatever offset the wobble or an unfinished rise left. Without a
// parent the camera stays detached where it is.
void DeathAnimation::ReattachToParent() {
  GameObject* parent = myParent.Get();
  if (!parent) return;
  transform().SetParent(&parent->transform(), false);
  transform().localPosition = glm::vec3(0);
  transform().localRotation = glm::quat(1, 0, 0, 0);
}

// Moves the player to walkable ground near the fallen camera. If no such point lies within the
// sampling distance, the player stays where the blow landed.
void DeathAnimation::ResetPlayerPosRespawn() {
  GameObject* player = playerObj.Get();
  const NavigationQuery* navigation = NavigationQuery::Current();
  NavigationHit hit;
  if (!player || !navigation ||
      !navigation->SamplePosition(transform().position(), GenericManager::PLAYER_NAVIGATION_SAMPLE_DISTANCE,
                                  NavigationQuery::ALL_AREAS, hit))
    return;
  const GenericManager* manager = Manager();
  const CharacterController* controller = manager ? manager->CharacterController().Get() : nullptr;
  // Raised by the controller's skin width so that it does not start out touching the floor.
  player->transform().SetPosition(hit.position + glm::vec3(0, controller ? controller->skinWidth : 0, 0));
}

// Does nothing unless this side is PLAYER_1. The ragdoll switched on here is switched off near the
// end of Respawn.
void DeathAnimation::TellTheMonsterPlayer(GenericManager* manager) {
  if (!manager || GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_1) return;
  if (Remote_OtherPlayerAnimatorBase* avatar = manager->otherPlayerAnimator.Get()) avatar->SetPlayerRagdollActive(true);
  if (MultiplayerEnemyManager* monster = manager->multiplayerEnemyManager.Get()) {
    if (GameNetworking::HorrificOnline()) monster->SendHorrificDisappear();
    else monster->ForceDisappear();
  }
}

void DeathAnimation::TotallyDead() {
  _stage = Stage::Over;
  // Nothing in this class clears the flag, so KillPlayer refuses every blow from now on.
  IsTotallyDead = true;
  if (GenericManager* manager = Manager(); manager && GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1) {
    if (MultiplayerEnemyManager* monster = manager->multiplayerEnemyManager.Get()) monster->DisableEnemyManager();
    if (Remote_WinScreens* screens = manager->remoteWinScreens.Get()) screens->ShowWinResult();
  }
  if (THManagerBase* tension = enemyManager.Get()) tension->SetEnabled(false);
  const GenericManager* manager = Manager();
  if (GameObject* monster = manager ? manager->enemyObject.Get() : nullptr) monster->SetActive(false);
}

void DeathAnimation::ShowGameOver() {
  if (UiController* ui = uiController.Get()) ui->TogglePanel(gameOverDisplay.Get());
}

// Waits until the music has played for 6.5 seconds. A clip of 4 seconds that does not loop ends
// the wait when it stops, and so does a source that is gone. The music should be started first,
// since a silent source that does not loop ends the wait at once. Without a clip, plain time is
// used.
Routine DeathAnimation::WaitPosDeathStuff() {
  if (gameOverMusic && gameOverMusic->clip) {
    co_await Until([this] {
      const AudioSource* music = gameOverMusic.Get();
      return !music || music->time() > GAME_OVER_MUSIC_TRANSITION_TIME ||
             (!music->isPlaying() && !music->loop);
    });
  } else {
    co_await Seconds(GAME_OVER_MUSIC_TRANSITION_TIME);
  }
  if (PosDeathDisplay* display = posDeathDisplay.Get()) display->UpdateDisplay();
  if (UiController* ui = uiController.Get()) ui->TogglePanel(posDeathDisplayCanvas.Get());
  if (!GameSettings::IsHandheld()) {
    Input::SetCursorLockState(CursorLockMode::None);
    Input::SetCursorVisible(true);
  }
}

// Ends the game without a fall or a fade: no life is taken, and the sounds change at once rather
// than at levels of darkness.
void DeathAnimation::ShowDeathStuff() { StartRoutine(ShowDeathStuffRoutine()); }

Routine DeathAnimation::ShowDeathStuffRoutine() {
  if (AudioSource* ambient = ambientSound.Get()) ambient->Stop();
  if (AudioSource* music = gameOverMusic.Get()) music->Play();
  TotallyDead();
  co_await Seconds(POS_DEATH_DISPLAY_DELAY);
  ShowGameOver();
  co_await WaitPosDeathStuff();
}

// Gives a life back when none is left, so 0 becomes 1 while 3 stays 3. ShowDeadLives is called by
// name, so renaming it means changing this string too.
void DeathAnimation::ShowLastLiveWithDelay() {
  CurrentLifes = std::max(CurrentLifes, 1);
  Invoke("ShowDeadLives", POS_DEATH_DISPLAY_DELAY);
}

// The opposite of CanShowDeadLives for the same count, but read when the blow lands rather than
// after the fade. An override of either should keep the sound and the outcome in agreement.
void DeathAnimation::CheckPlayerInSky() { PlayerInTheSky = CurrentLifes <= 0; }

bool DeathAnimation::CanShowDeadLives() { return CurrentLifes > 0; }

void DeathAnimation::Killed() {
  // A dead player holds no unlock control beside a door.
  PlayerHand* hand = PlayerHand::Current();
  if (UnlockButtonEnabler* enabler = hand ? hand->unlockButtonEnabler.Get() : nullptr) enabler->RemoveUnlockButton();
}

// The hint comes with the first waking out of four lives, or with any waking in hard mode, and is
// held back for the length of the manager's fade.
void DeathAnimation::GoingRespawn() {
  GenericManager* manager = Manager();
  const GameSettings* settings = GameSettings::Instance.Get();
  if (manager && (CurrentLifes == 3 || (settings && settings->HardMode())))
    manager->ShowHintDelayed("need_leave", manager->GetFadeLength());
}

// Only the first contact of a fall counts, since a tumbling body hits things repeatedly. The shake
// is told to die down two seconds later.
void DeathAnimation::OnCollisionEnter(const Collision&) {
  if (_thumped) return;
  _thumped = true;
  if (AudioSource* suffer = sufferEffectAudioSource.Get()) suffer->Play();
  if (AudioSource* thump = thumpAudioSource.Get()) thump->Play();
  if (SimplePerlinShake* shake = perlinShake.Get()) shake->SetEnabled(true);
  Invoke("DisablePerlin", 2);
}

void DeathAnimation::DisablePerlin() {
  if (SimplePerlinShake* shake = perlinShake.Get()) shake->Active = false;
}

// The camera sits at the head, so both shapes hang down from its origin: a height of 1.8 puts the
// centre at -0.9 and spans 0 to -1.8. The x and z values are kept.
void DeathAnimation::UpdateColliderHeight(float height) {
  if (BoxCollider* box = fallCollider.Get()) {
    glm::vec3 size = box->size();
    size.y = height;
    box->SetSize(size);
    const glm::vec3 c = box->center();
    box->SetCenter(glm::vec3(c.x, -height / 2, c.z));
  }
  if (NavMeshObstacle* carve = obstacle.Get()) {
    carve->size.y = height;
    carve->height = height;
    carve->center = glm::vec3(carve->center.x, -height / 2, carve->center.z);
  }
}

void DeathAnimation::CheckMultiplayerConfigurations() {
  const NetworkStatus status = GameNetworking::CurrentNetworkStatus();
  if (status == NetworkStatus::PLAYER_1) RequestPlayer1Configurations();
  if (status == NetworkStatus::PLAYER_2) RequestPlayer2Configurations();
}

void DeathAnimation::RequestPlayer1Configurations() {
  if (THManagerBase* tension = enemyManager.Get()) tension->gameObject().SetActive(false);
}

// Switches off the whole hierarchy this object belongs to, itself included, and hands play to the
// second player's objects. The second player is placed before being activated, and the manager's
// references are updated after that.
void DeathAnimation::RequestPlayer2Configurations() {
  GenericManager* manager = Manager();
  // If this transform has no parent, the climb ends where it began and only its own object is
  // switched off.
  Transform* root = &transform();
  while (root->parent()) root = root->parent();
  root->gameObject().SetActive(false);
  if (THManagerBase* tension = enemyManager.Get()) tension->gameObject().SetActive(false);
  if (GameNetworking::HorrificOnline() && !secondPlayerHorrificPositions.empty()) {
    GameObject* spot = CommonUtils::RandomItem(secondPlayerHorrificPositions).Get();
    SimplePlayerMovement* movement = manager ? manager->playerController2.Get() : nullptr;
    if (spot && movement) {
      movement->transform().SetPosition(spot->transform().position());
      movement->transform().SetRotation(spot->transform().rotation());
    }
  }
  if (GameObject* second = secondPlayerObj.Get()) second->SetActive(true);
  if (manager) manager->FixSecondPlayerReferences();
  for (const Handle<Image>& icon : player2DisabledIcons)
    if (Image* image = icon.Get()) image->SetEnabled(false);
  if (manager) {
    if (GameNetworking::HorrificOnline()) {
      manager->SetDuzadArizevMode(false);
    } else {
      manager->SimpleInitDuzadArizev();
    }
  }
  RenderSettings::fog = true;
}

}  // namespace lurk
