#include "game/ui/PanelToggle.h"

#include "engine/ui/CanvasGroup.h"
#include "game/core/UiController.h"

namespace lurk {

void PanelToggle::Toggle() {
  UiController* ui = uiController.Get();
  if (!ui) return;
  for (const Handle<CanvasGroup>& panel : panels) ui->TogglePanel(panel.Get());
}

}  // namespace lurk
