/*
 * Runs one endless routine from Start: show the hint, wait a period, flip the panel with a slow
 * fade, and begin again.
 */
#include "game/ui/ShowcaseDirector.h"

#include "engine/ui/CanvasGroup.h"
#include "game/core/HintView.h"
#include "game/core/UiController.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

void ShowcaseDirector::Start() { StartRoutine(Cycle()); }

Routine ShowcaseDirector::Cycle() {
  for (;;) {
    // Looked up on each pass, so a missing view, manager or text skips only that hint and the
    // cycle goes on.
    if (HintView* hint = hintView.Get())
      if (LocalizationManager* text = LocalizationManager::Instance.Get())
        if (auto line = text->GetLocalizedText(hintKey)) hint->Show(*line);
    co_await Seconds(period);
    if (UiController* ui = uiController.Get()) ui->TogglePanelSlow(panel.Get());
  }
}

}  // namespace lurk
