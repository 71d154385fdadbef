#include "game/player/HorrorLoader.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/net/GameNetworking.h"
#include "game/player/HorrorMeterLink.h"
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
  StartRoutine(ReloadAnimation());
}

void HorrorLoader::SetHeight(float height) {
  _height = height;
  if (loadImg)
    if (auto* rect = loadImg->gameObject().GetComponent<RectTransform>()) rect->sizeDelta.y = height;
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
    SetHeight(std::min(_height + reloadSpeed * Time::deltaTime(), IMG_TOP));
    co_await NextFrame();
  }
  ShowBar(false);
  SetInteractable(true);
}

void HorrorLoader::Reload() {
  if (!_canHorror) return;
  StartRoutine(RunLoaderAnimation());
}

Routine HorrorLoader::RunLoaderAnimation() {
  ShowBar(true);
  SetInteractable(false);
  if (HorrorMeterLink* link = Link()) link->Client_FadeIn();
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->TeleportToSpawn();
  if (GenericManager* hub = PlayerRig::Hub()) hub->SetDuzadArizevMode(true);
  co_await Seconds(FADE_WAIT);
  if (HorrorMeterLink* link = Link()) link->Client_FadeOut();
  while (_height > 0) {
    SetHeight(std::max(_height - fadeSpeed * Time::deltaTime(), 0.0f));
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
    const bool near = link && link->OtherBodyExists() && !link->SecondPlayerIsDuzadArizev() && !link->SurvivorRunning() &&
                      link->BodiesDistance() < woundImgRadius;
    woundImg->SetEnabled(near && !Dirty);
  }
  if (GameSettings::IsHandheld() || !_canvasGroup) return;
  const float step = DESKTOP_FADE_SPEED * Time::deltaTime();
  _canvasGroup->alpha = _height < IMG_TOP ? std::min(_canvasGroup->alpha + step, 1.0f)
                                          : std::max(_canvasGroup->alpha - step, 0.0f);
}

void HorrorLoader::OnDisable() {
  StopAllRoutines();
  SetHeight(IMG_TOP);
  ShowBar(false);
  SetInteractable(true);
}

}  // namespace lurk
