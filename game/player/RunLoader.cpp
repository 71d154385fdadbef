/*
 * Runs the meter as two routines in a row: the drain lowers the height from wherever it stands to
 * 0, then starts the refill, which raises it to IMG_TOP. The button stays off through both, and
 * the joystick is told when running starts and ends. Disabling the component cuts either routine
 * short and restores a full bar.
 */
#include "game/player/RunLoader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GameSettings.h"
#include "game/player/MeterBar.h"
#include "game/player/PlayerRig.h"
#include "game/player/VirtualJoystick.h"

namespace lurk {

void RunLoader::Awake() { _canvasGroup = gameObject().GetComponent<CanvasGroup>(); }

void RunLoader::SetHeight(float height) {
  _height = height;
  MeterBar::SetHeight(loadImg.Get(), height);
}

void RunLoader::SetButtonInteractable(bool value) {
  _buttonInteractable = value;
  if (runButton) runButton->interactable = value;
}

void RunLoader::ShowBar(bool visible) {
  if (loadImg) loadImg->SetEnabled(visible);
}

bool RunLoader::CanRun() const { return _buttonInteractable; }

bool RunLoader::running() const { return _running; }

void RunLoader::SetRunning(bool value) {
  _running = value;
  if (joystick) joystick->running = value;
}

void RunLoader::StartRun() {
  if (CanRun()) BeginRun();
}

// Callers must make sure that no run or refill is under way, since a second routine would work on
// the same height.
void RunLoader::BeginRun() { StartRoutine(RunLoaderAnimation()); }

Routine RunLoader::RunLoaderAnimation() {
  ShowBar(true);
  SetButtonInteractable(false);
  SetRunning(true);
  const float speed = PlayerRig::IsSecondPlayer() ? MONSTER_RUN_FADE_SPEED : PLAYER_RUN_FADE_SPEED;
  while (_height > 0) {
    SetHeight(CommonUtils::LinearApproximationDown(_height, 0, speed));
    co_await NextFrame();
  }
  StartRoutine(ReloadAnimation());
}

Routine RunLoader::ReloadAnimation() {
  SetRunning(false);
  _reloading = true;
  const float speed = PlayerRig::IsSecondPlayer() ? MONSTER_RELOAD_SPEED : PLAYER_RELOAD_SPEED;
  while (_height < IMG_TOP) {
    SetHeight(CommonUtils::LinearApproximationUp(_height, IMG_TOP, speed));
    co_await NextFrame();
  }
  ShowBar(false);
  // Crouching or a ladder may have changed AllowInteraction during the run, so the latest wish is
  // applied here.
  SetButtonInteractable(AllowInteraction);
  _reloading = false;
}

void RunLoader::SetCanRunContext(bool visible) {
  AllowInteraction = visible;
  // During a run or refill only the wish is stored, and the end of the refill picks it up.
  SetButtonInteractable(visible && !running() && !_reloading);
}

void RunLoader::Update() { MeterBar::FadeOnDesktop(_canvasGroup.Get(), _height < IMG_TOP); }

void RunLoader::OnDisable() {
  if (!GameSettings::IsHandheld() && _canvasGroup) _canvasGroup->alpha = 0;
  // Stopped before the reset, or a routine still alive would go on moving the height.
  StopAllRoutines();
  SetHeight(IMG_TOP);
  SetRunning(false);
  ShowBar(false);
  SetButtonInteractable(true);
  _reloading = false;
}

}  // namespace lurk
