/*
 * Moves the player between play, the pause panel and the question about leaving, closing one panel
 * as the next opens. Each move first checks that the panel it closes is open, so a call out of
 * turn does nothing.
 */
#include "game/core/PauseMenu.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"

namespace lurk {

void PauseMenu::Start() {
  if (const GenericManager* hub = GenericManager::Instance.Get()) {
    // References set in the editor win; the hub only fills empty ones.
    if (!touchControls) touchControls = hub->touchControlsGroup;
    if (!uiController) uiController = hub->uiController;
  }
}

bool PauseMenu::PlayGoesOn() const {
  const CanvasGroup* touch = touchControls.Get();
  return touch && touch->gameObject().activeInHierarchy() && UiController::IsOpen(*touch);
}

void PauseMenu::Swap(CanvasGroup* closing, CanvasGroup* opening) {
  UiController* ui = uiController.Get();
  // Everything is checked before the first toggle, so a panel is not closed without its successor
  // opening.
  if (!ui || !closing || !opening || !UiController::IsOpen(*closing)) return;
  ui->TogglePanel(closing);
  ui->TogglePanel(opening);
}

void PauseMenu::Open() {
  // The pause panel must not be open already, because toggling it would then close it.
  if (PlayGoesOn() && pauseMenu && !UiController::IsOpen(*pauseMenu)) Swap(touchControls.Get(), pauseMenu.Get());
}

void PauseMenu::Resume() { Swap(pauseMenu.Get(), touchControls.Get()); }

void PauseMenu::AskMainMenu() { Swap(pauseMenu.Get(), exitMenu.Get()); }

void PauseMenu::CancelMainMenu() { Swap(exitMenu.Get(), pauseMenu.Get()); }

void PauseMenu::ConfirmMainMenu() {
  UiController* ui = uiController.Get();
  if (!ui || !exitMenu || !UiController::IsOpen(*exitMenu)) return;
  ui->TogglePanel(exitMenu.Get());
  StartRoutine(LeaveForMainMenu());
}

Routine PauseMenu::LeaveForMainMenu() {
  if (GenericManager* hub = GenericManager::Instance.Get()) co_await hub->FadeInCoroutine(GenericManager::FADE_SPEED);
  // The hub is looked up again because the fade lasts many frames and the handle may be empty by
  // then.
  if (GenericManager* hub = GenericManager::Instance.Get()) hub->BackToMainMenu();
}

void PauseMenu::LateUpdate() {
  CanvasGroup* button = optionsButton.Get();
  if (!button) return;
  const CanvasGroup* touch = touchControls.Get();
  const bool shown = touch && touch->gameObject().activeInHierarchy();
  // Copying the alpha makes the button fade together with the touch controls.
  button->alpha = shown ? touch->alpha : 0;
  button->blocksRaycasts = button->interactable = PlayGoesOn();
}

}  // namespace lurk
