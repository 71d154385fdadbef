/*
 * Runs the opening story panel as a chain of timed routines that ends by handing the screen back
 * to the game. With the default times the panel opens at 1 second, the button at 3, the fade-out
 * starts at 11 and the level appears at 12.
 */
#include "game/ui/StartStoryTweener.h"

#include "engine/ui/CanvasGroup.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"

namespace lurk {

namespace {
bool OnSecondPlayer() { return GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_2; }
}  // namespace

void StartStoryTweener::Start() {
  if (OnSecondPlayer()) {
    ResetInterface();
    return;
  }
  _story = StartRoutine(Story());
}

Routine StartStoryTweener::Story() {
  co_await Seconds(FIRST_DELAY);
  if (UiController* ui = uiController.Get()) ui->TogglePanelSlow(myCanvasGroup.Get());
  co_await Seconds(timeToEnableButton);
  if (UiController* ui = uiController.Get()) ui->TogglePanelSlow(button.Get());
  co_await Seconds(timeToDisableText);
  co_await EndStory();
}

void StartStoryTweener::Skip() {
  // A second Skip, or one during the timed ending, would otherwise stop the running fade-out and
  // start it over.
  if (_ending) return;
  StopRoutine(_story);
  _story = StartRoutine(EndStory());
}

Routine StartStoryTweener::EndStory() {
  _ending = true;
  UiController* ui = uiController.Get();
  for (CanvasGroup* panel : {myCanvasGroup.Get(), button.Get()})
    if (ui && panel && (UiController::IsOpen(*panel) || panel->alpha > 0)) {
      // Fading in still: make it "open" so the toggle fades it out from where it is.
      panel->blocksRaycasts = true;
      ui->TogglePanel(panel);
    }
  co_await Seconds(timeToFade);
  ResetInterface();
}

// The second player gets the touch controls too, but returns before the fade from black.
void StartStoryTweener::ResetInterface() {
  UiController::ForceStatus(touchControls.Get(), true);
  if (OnSecondPlayer()) return;
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->StartRoutine(hub->FadeOutCoroutine(hub->InitialFadeSpeed()));
}

}  // namespace lurk
