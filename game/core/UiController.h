#pragma once
// Shows and hides panels (canvas groups) by fading their alpha and switching whether they take
// pointer input. A panel is open exactly when it blocks raycasts; alpha is only the visible
// half. Taking input means both halves of a canvas group's input: it blocks raycasts (presses
// land on it) and it is interactable (its buttons answer them), so a panel that starts
// non-interactable in its scene still works once opened. The fades are routines hosted by
// this component. A new request for a panel stops the fade still running on it, so two
// requests never fight over one alpha.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class CanvasGroup;

class UiController : public Behaviour {
 public:
  static constexpr float ANIM_SPEED = 10;  // alpha per second
  static constexpr float SLOW_SPEED = 1;

  void TogglePanel(CanvasGroup* panel);
  void TogglePanelSlow(CanvasGroup* panel);
  // Fades the panel in and leaves it visible but not taking input.
  void TurnPanelOnWithoutRaycast(CanvasGroup* panel);
  // Opens (alpha 1, takes input) or closes (alpha 0, no input) a panel in this very frame.
  static void ForceStatus(CanvasGroup* panel, bool active);

  static bool IsOpen(const CanvasGroup& panel);

 private:
  void Toggle(CanvasGroup* panel, float speed);
  void StartFade(CanvasGroup* panel, Routine fade);
  static Routine TurnPanelOnRoutine(Handle<CanvasGroup> panel, float speed, bool allowInput);
  static Routine TurnPanelOffRoutine(Handle<CanvasGroup> panel, float speed);
};

}  // namespace lurk
