/*
 * Runs the card computer through delayed calls and routines. Interact switches it on, TurnOn
 * schedules DrawScreen, and that calls UpdateCardManager, which picks what to show: the insert
 * prompt, the card-found text with a spinner, a validation or the status. Shutdown cancels pending
 * work and resets the active, boot and loading flags, but the card-inserted flag survives, so a
 * later boot skips the card-found step. Start must run first, since it loads the texts that the
 * other methods show.
 */
#include "game/world/Computer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/GenericManager.h"
#include "game/items/HospitalInventoryMenu.h"
#include "game/items/HospitalPlayerHand.h"
#include "game/levels/LightController.h"
#include "game/ui/LocalizationManager.h"
#include "game/world/CardInsert.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"

namespace lurk {

namespace {
// A missing manager or translation yields the key itself, so a gap shows up on screen as text.
std::string Localized(const char* key) {
  const LocalizationManager* texts = LocalizationManager::Instance.Get();
  const std::optional<std::string> text = texts ? texts->GetLocalizedText(key) : std::nullopt;
  return text ? *text : key;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the placeholder
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

void SetLedColor(const Handle<MeshRenderer>& renderer, const Color& color) {
  if (MeshRenderer* light = renderer.Get(); light && light->material()) light->material()->emissionColor = color;
}
}  // namespace

void Computer::Start() {
  // The light controller is settled first, because the default fuse box is taken from it.
  if (!lightController) lightController = LightController::Instance;
  if (const LightController* building = lightController.Get(); building && !fuseBox) fuseBox = building->fuseBox;
  if (!securityCard) securityCard = SecurityCard::Instance;
  _translatedCardFoundText = Localized("card_found_text");
  _translatedInsertCardText = Localized("card_needed_text");
  _translatedLoadingText = Localized("card_loading_text");
  _translatedStatusText = Localized("card_status_text");
  _translatedSucessfulValidatedText = Localized("validated_text");
  // Off until the first use.
  _active = true;
  // Shutdown returns at once on an inactive computer, so the flag is raised beforehand to let it
  // hide the texts and set the LED.
  Shutdown();
}

bool Computer::PlayerHasCard() const {
  const SecurityCard* card = securityCard.Get();
  return card && card->PlayerHasCard;
}

void Computer::Interact() {
  const LightController* building = lightController.Get();
  const SecurityCard* card = securityCard.Get();
  // A missing light controller counts as full light, and a missing card as one that is not ready.
  if (_loadingShown || (building && building->LightIntensity() != LightLevel::HIGH) || (card && card->IsReady()))
    return;
  if (!_active) {
    TurnOn();
    return;
  }
  // A use during the boot delay is dropped, since DrawScreen has not run yet.
  if (!_isFullBoot) return;
  if (card && card->WaitingInfoNumber() > 0) StartRoutine(ValidationRoutine());
  // Each use that gets this far restarts the countdown: with a delay of 30 s, uses at 0 s and 20 s
  // put the shutdown at 50 s.
  CancelInvoke("Shutdown");
  Invoke("Shutdown", turnOffDelay);
}

void Computer::TurnOn() {
  CardInsert* slot = cardInsert.Get();
  if (PlayerHasCard() && slot && !slot->IsInserted()) slot->Insert();
  _active = true;
  if (MeshRenderer* screen = backlight.Get()) screen->SetEnabled(true);
  SetLedColor(led, ledOn);
  Invoke("DrawScreen", bootDelay);
}

void Computer::DrawScreen() {
  _isFullBoot = true;
  if (TextMesh* title = cardManagerTitle.Get()) title->SetEnabled(true);
  if (TextMesh* middle = cardManagerMiddle.Get()) middle->SetEnabled(true);
  UpdateCardManager();
}

// Runs twice when a card is first taken. The first pass goes to ProcessInsertedCard, which sets
// the inserted flag and schedules the second; that one finds the flag set and validates or shows
// the status.
void Computer::UpdateCardManager() {
  SetLoadingShown(false);
  const SecurityCard* card = securityCard.Get();
  if (_cardInserted) {
    if (card && card->WaitingInfoNumber() > 0)
      StartRoutine(ValidationRoutine());
    else
      ShowStatus();
  } else if (PlayerHasCard()) {
    ProcessInsertedCard();
  } else {
    SetText(cardManagerMiddle, _translatedInsertCardText, true);
  }
}

void Computer::ProcessInsertedCard() {
  // Must come before SpinnerRoutine starts, as its loop lasts only while this flag is set; the
  // scheduled UpdateCardManager clears it and so ends the spinner.
  SetLoadingShown(true);
  SetText(cardManagerMiddle, _translatedCardFoundText, true);
  _cardInserted = true;
  if (HospitalPlayerHand* hand = HospitalPlayerHand::Current()) hand->AllowInfoCollectors();
  Invoke("UpdateCardManager", openAppDelay);
  StartRoutine(SpinnerRoutine());
}

void Computer::ShowStatus() {
  // The hint is scheduled for the first status only, and the flag is not reset by Shutdown.
  if (_firstOpenCardManager) {
    _firstOpenCardManager = false;
    Invoke("ShowNeedCardInfoHint", showHintDelay);
  }
  const SecurityCard* card = securityCard.Get();
  if (!card) return;
  const std::string unknown = card->UnknownDefaultInfo();
  std::string status = _translatedStatusText;
  // Each fact is judged on its own, so a partly validated card shows real values next to the
  // unknown text.
  ReplaceAll(status, "[name]", card->ownerNameValidated ? card->ownerName : unknown);
  ReplaceAll(status, "[date]", card->ownerDateValidated ? card->ownerDate : unknown);
  ReplaceAll(status, "[id]", card->ownerIDValidated ? card->ownerID : unknown);
  ReplaceAll(status, "[key]", card->ownerKeyValidated ? card->ownerKey : unknown);
  SetText(cardManagerMiddle, status, true);
}

void Computer::ShowNeedCardInfoHint() {
  if (GenericManager* manager = GenericManager::Instance.Get()) manager->ShowHint("need_card_info");
}

void Computer::SetText(const Handle<TextMesh>& label, const std::string& text, bool shown) {
  if (TextMesh* line = label.Get()) {
    line->text = text;
    line->SetEnabled(shown);
  }
}

void Computer::SetLoadingShown(bool shown) {
  _loadingShown = shown;
  if (TextMesh* line = cardManagerLoading.Get()) line->SetEnabled(shown);
}

void Computer::StepSpinner() {
  _spinnerCounter = (_spinnerCounter + 1) % 3;
  SetText(cardManagerLoading, _translatedLoadingText + SPINNER_SUFFIXES[_spinnerCounter], true);
}

Routine Computer::SpinnerRoutine() {
  while (_loadingShown) {
    StepSpinner();
    co_await Seconds(loadingTweenDelay);
  }
}

Routine Computer::ValidationRoutine() {
  SecurityCard* card = securityCard.Get();
  if (!card) co_return;
  // One share of delay for each waiting fact plus one more, up to the cap: at 1.5 s a share and a
  // cap of 6 s, two facts take 4.5 s, while three and four both take 6 s.
  const float timeToLoad =
      std::min(delayToLoadInfo * static_cast<float>(card->WaitingInfoNumber() + 1), maximumDelay);
  // Also keeps Interact from starting a second validation while this one runs.
  SetLoadingShown(true);
  _spinnerCounter = 0;
  // Whole spinner steps, counted so that float sums do not add a step (3 s of 0.3 s steps is 10).
  const int steps = loadingTweenDelay > 0 ? static_cast<int>(std::ceil(timeToLoad / loadingTweenDelay - 1e-4f)) : 0;
  for (int step = 0; step < steps; ++step) {
    StepSpinner();
    co_await Seconds(loadingTweenDelay);
  }
  card->ValidateFound();
  // On success the loading flag stays set, so the validated text remains beside the status until
  // Shutdown hides it.
  if (card->IsReady()) {
    SetText(cardManagerLoading, _translatedSucessfulValidatedText, true);
    if (CardInsert* slot = cardInsert.Get()) slot->Remove();
    if (FuseBox* box = fuseBox.Get()) box->Broke();
    const GenericManager* manager = GenericManager::Instance.Get();
    if (auto* inventory = manager ? dynamic_cast<HospitalInventoryMenu*>(manager->inventoryMenu.Get()) : nullptr)
      inventory->ClearInfos();
  } else {
    SetLoadingShown(false);
  }
  ShowStatus();
}

void Computer::Shutdown() {
  if (!_active) return;
  // Pending calls and routines are stopped first; a late DrawScreen would otherwise turn the texts
  // back on after the screen went dark.
  CancelInvoke();
  StopAllRoutines();
  _active = false;
  _isFullBoot = false;
  if (MeshRenderer* screen = backlight.Get()) screen->SetEnabled(false);
  for (const Handle<TextMesh>* line : {&cardManagerTitle, &cardManagerMiddle, &cardManagerLoading})
    if (TextMesh* text = line->Get()) text->SetEnabled(false);
  _loadingShown = false;
  SetLedColor(led, ledOff);
}

}  // namespace lurk
