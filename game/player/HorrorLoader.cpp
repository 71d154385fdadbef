/*
 * Runs the meter as a cycle of two routines: ReloadAnimation fills the bar and unlocks the button,
 * and RunLoaderAnimation locks it, plays the transformation, drains the bar and starts the refill.
 * _canHorror is the gate between them, and _height carries the fill level from one to the other.
 * Calls to the two-player side go through Link, which may return null.
 */
#include "game/player/HorrorLoader.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/player/HorrorMeterLink.h"
#include "game/player/MeterBar.h"
#include "game/player/PlayerRig.h"

namespace lurk {

bool HorrorLoader::MeterWanted() { return PlayerRig::IsSecondPlayer() && GameNetworking::HorrificOnline(); }

HorrorMeterLink* HorrorLoader::Link() const {
  return twoPlayerLink ? twoPlayerLink->GetComponent<HorrorMeterLink>() : nullptr;
}

void HorrorLoader::Awake() { _canvasGroup = gameObject().GetComponent<CanvasGroup>(); }

void HorrorLoader::Start() {
  if (!MeterWanted()) {
    gameObject().SetActive(false);
    return;
  }
  // The bar starts out full, so this first pass skips the filling loop, hides the bar and unlocks
  // the button.
  StartRoutine(ReloadAnimation());
}

void HorrorLoader::SetHeight(float height) {
  _height = height;
  MeterBar::SetHeight(loadImg.Get(), height);
}

void HorrorLoader::SetInteractable(bool value) {
  _canHorror = value;
  if (runButton) runButton->interactable = value;
}

void HorrorLoader::ShowBar(bool visible) {
  if (loadImg) loadImg->SetEnabled(visible);
}

Routine HorrorLoader::ReloadAnimation() {
  while (_height < IMG_TOP) {
    SetHeight(CommonUtils::LinearApproximationUp(_height, IMG_TOP, reloadSpeed));
    co_await NextFrame();
  }
  ShowBar(false);
  SetInteractable(true);
}

void HorrorLoader::Reload() {
  // Presses during a drain or refill are dropped, so two cycles cannot run at once.
  if (!_canHorror) return;
  StartRoutine(RunLoaderAnimation());
}

Routine HorrorLoader::RunLoaderAnimation() {
  ShowBar(true);
  // Locked before the first wait; otherwise a second press during the fade would start another
  // cycle.
  SetInteractable(false);
  if (HorrorMeterLink* link = Link()) link->Client_FadeIn();
  co_await Seconds(FADE_WAIT);
  // The link is fetched again after each wait because the object may have gone in the meantime.
  // The teleport falls between the two one-second waits, after the fade in and before the fade
  // out.
  if (HorrorMeterLink* link = Link()) link->TeleportToSpawn();
  if (GenericManager* hub = PlayerRig::Hub()) hub->SetDuzadArizevMode(true);
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->Client_FadeOut();
  while (_height > 0) {
    SetHeight(CommonUtils::LinearApproximationDown(_height, 0, fadeSpeed));
    co_await NextFrame();
  }
  if (HorrorMeterLink* link = Link()) link->Client_FadeIn();
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->TeleportToHideout();
  if (GenericManager* hub = PlayerRig::Hub()) hub->SetDuzadArizevMode(false);
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->Client_FadeOut();
  StartRoutine(ReloadAnimation());
}

void HorrorLoader::QuickReturn() { StartRoutine(QuickReturnRoutine()); }

// The same fade and teleport as the start of a cycle, but the bar, the button and the hub's mode
// are left alone.
Routine HorrorLoader::QuickReturnRoutine() {
  if (HorrorMeterLink* link = Link()) link->Client_FadeIn();
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->TeleportToSpawn();
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->Client_FadeOut();
}

void HorrorLoader::Update() {
  if (woundImg) {
    const HorrorMeterLink* link = Link();
    // Needs the survivor's body to exist, be closer than the radius and not be running, with the
    // monster player in the small form. Dirty hides the image even then.
    const bool near = link && link->OtherBodyExists() && !link->SecondPlayerIsDuzadArizev() && !link->SurvivorRunning() &&
                      link->BodiesDistance() < woundImgRadius;
    woundImg->SetEnabled(near && !Dirty);
  }
  MeterBar::FadeOnDesktop(_canvasGroup.Get(), _height < IMG_TOP);
}

void HorrorLoader::OnDisable() {
  // Stopping the routines would strand a half-filled bar with a locked button, so the meter is put
  // straight into its full, ready state.
  StopAllRoutines();
  SetHeight(IMG_TOP);
  ShowBar(false);
  SetInteractable(true);
}

}  // namespace lurk
