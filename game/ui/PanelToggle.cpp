/*
 * Flips a list of panels in one call and sets companion objects active to match the first panel.
 */
#include "game/ui/PanelToggle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/UiController.h"

namespace lurk {

void PanelToggle::Toggle() {
  UiController* ui = uiController.Get();
  if (!ui) return;
  // Read before the loop flips the panels. An empty list or an unset first panel counts as
  // closing.
  const bool opening = !panels.empty() && panels.front() && !UiController::IsOpen(*panels.front());
  for (const Handle<CanvasGroup>& panel : panels) ui->TogglePanel(panel.Get());
  for (const Handle<GameObject>& object : showWhileOpen)
    if (GameObject* o = object.Get()) o->SetActive(opening);
}

}  // namespace lurk
