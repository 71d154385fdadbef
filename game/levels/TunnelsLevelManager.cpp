/*
 * Sets the tunnels level up once and plays the closing train cut-scene. The first Update calls
 * LevelStart, which prepares the train and the tension manager and, in a Horrific game, removes
 * the one-player aids. The ending has two entrances, AnimationCutscene for the player who escapes
 * and PlaySecondPlayerCutscene for the other side. They share _cutsceneStarted, so only the first
 * call counts, and both start the Cutscene routine. That routine counts its progress in _step,
 * while TrainLeaving and Walk run beside it.
 */
#include "game/levels/TunnelsLevelManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/items/GlowObject.h"
#include "game/items/Lighter.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/THTunnelsManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerEnemyManager.h"
#include "game/net/Remote_Train.h"
#include "game/net/Remote_WinScreens.h"
#include "game/player/PlayerMovement.h"

namespace lurk {

void TunnelsLevelManager::Update() {
  if (_started) return;
  _started = true;
  LevelStart();
}

void TunnelsLevelManager::LevelStart() {
  if (!playerHand) playerHand = TunnelsPlayerHand::Current();
  if (TunnelsPlayerHand* hand = playerHand.Get()) hand->ResetTrain();
  THTunnelsManager* tension = thTunnelsManager.Get();
  GenericManager* manager = GenericManager::Instance.Get();
  // The manager object runs this routine, not the level manager, and the second player's instance
  // goes without it.
  if (tension && manager && GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2)
    manager->StartRoutine(tension->UpdatingFrustum());
  if (!GameNetworking::HorrificOnline()) return;
  if (tension) tension->JustDisable();
  for (const Handle<GlowObject>& glow : singleplayerGlowObjects)
    if (GlowObject* g = glow.Get()) g->RemoveGlow();
  for (const Handle<GameObject>& blocker : singleplayerBlockers)
    if (GameObject* b = blocker.Get()) b->SetActive(false);
}

void TunnelsLevelManager::AnimationCutscene() {
  const THTunnelsManager* tension = thTunnelsManager.Get();
  // With a tension manager present the train must have arrived. Without one there is nothing to
  // ask, and boarding is allowed at once.
  if (_cutsceneStarted || (tension && !tension->TrainArrived)) return;
  _cutsceneStarted = true;
  // The escape is the win: the tension cycle (or the monster player's appearances) ends here
  // so that no monster comes back into the cut-scene, and the run counts as won from the
  // boarding on, on the other player's side too.
  if (GenericManager* manager = GenericManager::Instance.Get()) {
    manager->PlayerAlreadyWon = true;
    if (THManagerBase* cycle = manager->enemyManager.Get()) cycle->SetEnabled(false);
    // The monster player's cut-scene first, so that its result waits for the closing shot.
    if (Remote_Train* train = remoteTrain.Get()) train->SendCutscene();
    manager->SendEscapeToSecondPlayer();
    if (UiController* ui = manager->uiController.Get()) ui->TogglePanel(manager->touchControlsGroup.Get());
  }
  StartRoutine(Cutscene());
}

void TunnelsLevelManager::PlaySecondPlayerCutscene() {
  if (_cutsceneStarted) return;
  _cutsceneStarted = true;
  GenericManager* manager = GenericManager::Instance.Get();
  // The result screen is held back for the whole length of the cut-scene, so it does not cover the
  // picture.
  if (Remote_WinScreens* screens = manager ? manager->remoteWinScreens.Get() : nullptr) screens->DelayDisplay(CutsceneLength());
  if (MultiplayerEnemyManager* monster = manager ? manager->multiplayerEnemyManager.Get() : nullptr) monster->Client_HideCounters();
  StartRoutine(Cutscene());
}

// Must add up to the waits in Cutscene, since the second player's result is timed by it. The fade
// counts as one over its speed, so a speed of 0.5 would add 2 seconds. The walking delay is left
// out because it runs alongside. Change a wait there and this sum has to change too.
float TunnelsLevelManager::CutsceneLength() const {
  return cutsceneDelay + 1 / CUTSCENE_FADE_SPEED + timeToFade + timeToCongrats;
}

Routine TunnelsLevelManager::Cutscene() {
  co_await Seconds(cutsceneDelay);
  GenericManager* manager = GenericManager::Instance.Get();
  if (GameObject* monster = manager ? manager->enemyObject.Get() : nullptr) monster->SetActive(false);
  if (GameObject* shown = cutsceneEnemy.Get()) shown->SetActive(true);
  if (GameObject* train = originalTrain.Get()) train->SetActive(false);
  if (GameObject* train = replaceTrain.Get()) train->SetActive(true);
  if (GameObject* view = playerCamera.Get()) {
    // The camera is detached, keeping its place in the world, before the player's object is
    // switched off below. A camera still under that object would go dark with it.
    view->transform().SetParent(nullptr, true);
    if (Camera* camera = view->GetComponent<Camera>()) camera->farClipPlane = targetFog;
  }
  if (PlayerMovement* movement = manager ? manager->playerController.Get() : nullptr)
    movement->gameObject().SetActive(false);
  if (Animator* shot = cameraCutscene.Get()) {
    shot->SetEnabled(true);
    shot->Play("Cutscene");
  }
  // The fog ends at the same distance as the camera's far plane set above, so scenery fades into
  // fog before it is cut off.
  RenderSettings::fogEndDistance = targetFog;
  // Started without being awaited, so the train pulls out while the screen fades.
  StartRoutine(TrainLeaving());
  if (THTunnelsManager* tension = thTunnelsManager.Get()) tension->SetLightIntensity(1);
  // The call is a toggle, so it is made only for a burning lighter; an unlit one would be lit by
  // it.
  if (Lighter* flame = lighter.Get(); flame && flame->IsLit()) flame->ToggleLighter();
  _step = 1;
  if (manager) co_await manager->FadeOutCoroutine(CUTSCENE_FADE_SPEED);

  if (GameObject* hidden = enemyRenderer.Get()) hidden->SetActive(false);
  // Runs on its own timer and does not lengthen the cut-scene.
  Invoke("Walk", walkingDelay);
  co_await Seconds(timeToFade);

  if (AudioSource* sting = numberHitAudio.Get()) sting->Play();
  if (GameObject* monster = theUmbrafellGameObject.Get()) monster->SetActive(true);
  if (AudioSource* music = musicAudio.Get()) music->Play();
  _step = 2;
  co_await Seconds(timeToCongrats);

  _step = 3;
  // Fetched again because several seconds have passed since the first lookup and the manager may
  // be gone.
  manager = GenericManager::Instance.Get();
  // The second player's closing words are its result, shown by the win screens.
  if (manager && GameNetworking::CurrentNetworkStatus() != NetworkStatus::PLAYER_2) co_await manager->PostFadeWin();
}

void TunnelsLevelManager::Walk() {
  NavMeshAgent* agent = cutsceneUmbrafellAgent.Get();
  const GameObject* target = cutsceneUmbrafellTarget.Get();
  if (agent && target) agent->SetDestination(target->transform().position());
  if (Animator* animator = cutsceneUmbrafellAnimator.Get()) animator->Play("Walk");
}

// One value, t, rises from 0 to 1 and drives both movement and sound, so the departure lasts one
// over trainSpeed seconds: 10 at a speed of 0.1.
Routine TunnelsLevelManager::TrainLeaving() {
  AudioSource* sound = trainAudio.Get();
  float startVolume = 1;
  if (sound) {
    sound->Play();
    startVolume = sound->volume;
  }
  float t = 0;
  for (;;) {
    if (GameObject* train = replaceTrain.Get()) {
      glm::vec3 at = train->transform().position();
      // Each frame covers the share t of what is left, so the train pulls away slowly and then
      // gathers pace. With 40 units to go and t at 0.5 it moves 20.
      at.z += (trainTarget - at.z) * t;
      train->transform().SetPosition(at);
    }
    if (sound) sound->volume = startVolume * (1 - t);
    // Tested after the position and volume are set, so the last pass, with t at exactly 1, puts
    // the train on its target and the sound at zero.
    if (t >= 1) co_return;
    co_await NextFrame();
    t = std::min(t + trainSpeed * Time::deltaTime(), 1.0f);
  }
}

}  // namespace lurk
