/*
 * Keeps the monster picked in the toggles as a pending index in preferredMonster. SelectMonster
 * writes it to the settings, and ResetMonster reads the stored value back after a short delay.
 */
#include "game/ui/MonsterMenuController.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameSettings.h"
#include "game/core/UiController.h"

namespace lurk {

void MonsterMenuController::Start() {
  for (size_t i = 0; i < toggles.size(); ++i)
    if (Toggle* toggle = toggles[i].Get())
      toggle->onValueChanged.AddListener([this, i](bool on) {
        // Off events are ignored, so a toggle going out can't overwrite the index set by the one
        // going on.
        if (on) SetMonster(static_cast<int>(i));
      });
  if (GameSettings::Instance) preferredMonster = GameSettings::Instance->PreferredMonster();
  ShowToggle(preferredMonster);
}

void MonsterMenuController::ShowToggle(int index) {
  // An index outside the list changes no toggle.
  if (index >= 0 && static_cast<size_t>(index) < toggles.size())
    if (Toggle* toggle = toggles[static_cast<size_t>(index)].Get()) toggle->SetIsOn(true);
}

void MonsterMenuController::SetMonster(int index) { preferredMonster = index; }

void MonsterMenuController::ResetMonster() {
  // Cancelling first leaves one pending restore, timed from the last call: calls at 0 and 0.1 s
  // give a single restore at 0.25 s.
  CancelInvoke("RestorePreference");
  Invoke("RestorePreference", RESET_DELAY);
}

void MonsterMenuController::RestorePreference() {
  if (!GameSettings::Instance) return;
  preferredMonster = GameSettings::Instance->PreferredMonster();
  ShowToggle(preferredMonster);
}

void MonsterMenuController::SelectMonster() {
  if (GameSettings::Instance) GameSettings::Instance->SetPreferredMonster(preferredMonster);
}

// Flips each panel separately, so the swap relies on the monster panel starting in the opposite
// state to the other two.
void MonsterMenuController::TogglePanel() {
  if (UiController* ui = uiController.Get()) {
    ui->TogglePanel(mainMenuCanvasGroup.Get());
    ui->TogglePanel(foregroundCanvasGroup.Get());
    ui->TogglePanel(monstersPanel.Get());
  }
}

}  // namespace lurk
