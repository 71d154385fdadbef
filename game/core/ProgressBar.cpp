#include "game/core/ProgressBar.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"

namespace lurk {

void ProgressBar::LoadScene(int index) {
  const NetworkStatus role = GameNetworking::CurrentNetworkStatus();
  if (role != NetworkStatus::OFF) {
    if (CanvasGroup* bar = progressBar.Get()) bar->alpha = 0;
    if (Image* clock = sandclock.Get()) clock->SetEnabled(true);
    if (role == NetworkStatus::PLAYER_2) return;  // the host's switch brings this instance along
    // Both instances load the level by its scene name in the build's list.
    GameNetworking* link = GameNetworking::Instance.Get();
    if (index < GameSettings::HOSPITAL_SCENE || index > GameSettings::TUNNELS_SCENE || !link || !link->networkManager()) return;
    const std::string& name = SceneManager::BuildScenes().at(static_cast<size_t>(index));
    if (!link->networkManager()->SwitchScene(name)) Log::Error("could not switch both players to " + name);
    return;
  }
  if (_asyncLoad) return;  // one level at a time
  _loadError.clear();
  const GameSettings* settings = GameSettings::Instance.Get();
  StartRoutine(LoadAsyncScene(index, settings && settings->TimesPlayed() == 1));
}

void ProgressBar::UpdateLoadBar(float progress) {
  _shownProgress = std::clamp(progress, 0.0f, 1.0f);
  // The filled part lies in the frame, anchored to its left edge: its right anchor at the
  // progress makes it exactly that share of the frame's width.
  if (RectTransform* fill = loadingBar.Get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = _shownProgress;
    fill->sizeDelta.x = 0;
  }
}

bool ProgressBar::ContinuePressed() {
  const int touches = Input::touchCount();
  if (touches > 0 && Input::GetTouch(touches - 1).phase == TouchPhase::Began) return true;
  return Input::GetButtonDown("Interact") || Input::GetButtonDown("Submit");
}

Routine ProgressBar::LoadAsyncScene(int index, bool firstRun) {
  co_await Seconds(START_DELAY);
  if (firstRun) {
    float shown = 0;
    while (shown < FIRST_TIME_PROGRESS_TARGET) {
      shown = CommonUtils::LinearApproximationUp(shown, FIRST_TIME_PROGRESS_TARGET, FIRST_TIME_PROGRESS_LERP_SPEED);
      UpdateLoadBar(shown);
      co_await NextFrame();
    }
    co_await Seconds(firstTutorialDelay);
  }
  _asyncLoad = SceneManager::LoadSceneAsync(index);
  _asyncLoad->allowSceneActivation = false;
  float progress = 0;
  while (progress < 1) {
    if (_asyncLoad->failed()) {
      // The loader reported the file and line; the play menu takes the player back.
      _loadError = _asyncLoad->error();
      _asyncLoad.reset();
      co_return;
    }
    progress = _asyncLoad->progress() >= HELD_BACK_PROGRESS ? 1.0f : _asyncLoad->progress();
    UpdateLoadBar(firstRun ? std::max(progress, FIRST_TIME_PROGRESS_TARGET) : progress);
    if (progress < 1) co_await NextFrame();
  }
  if (UiController* ui = uiController.Get()) ui->TogglePanel(touchText.Get());
  co_await NextFrame();
  while (!ContinuePressed()) co_await NextFrame();
  if (UiController* ui = uiController.Get()) ui->TogglePanel(blackoutScreen.Get());
  while (blackoutScreen && blackoutScreen->alpha != 1) co_await NextFrame();
  _asyncLoad->allowSceneActivation = true;
}

}  // namespace lurk
