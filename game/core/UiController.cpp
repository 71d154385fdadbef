/*
 * Runs panel fades as routines and records the one in progress for each panel in a table shared by
 * all controllers. A toggle looks at whether the panel takes input, stops the recorded fade and
 * starts the opposite one from the current alpha. Opening gives input at the end of the fade,
 * closing takes it away at the start. ForceStatus stops the fade too, otherwise the routine would
 * go on changing the alpha it has just set.
 */
#include "game/core/UiController.h"

#include <algorithm>
#include <map>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace lurk {

namespace {

void SetTakesInput(CanvasGroup& panel, bool takesInput) {
  panel.blocksRaycasts = takesInput;
  panel.interactable = takesInput;
}

// The fade running on each panel, whichever controller hosts it.
struct RunningFade {
  Handle<UiController> host;
  RoutineHandle routine;
};
std::map<const CanvasGroup*, RunningFade> runningFades;

void StopFadeOf(const CanvasGroup* panel) {
  const auto it = runningFades.find(panel);
  if (it == runningFades.end()) return;
  // A routine can only be stopped through the controller that started it, which may be another one
  // than the caller or may be gone by now.
  if (UiController* host = it->second.host.Get()) host->StopRoutine(it->second.routine);
  runningFades.erase(it);
}

}  // namespace

bool UiController::IsOpen(const CanvasGroup& panel) { return panel.blocksRaycasts; }

void UiController::TogglePanel(CanvasGroup* panel) { Toggle(panel, ANIM_SPEED); }
void UiController::TogglePanelSlow(CanvasGroup* panel) { Toggle(panel, SLOW_SPEED); }

void UiController::TurnPanelOnWithoutRaycast(CanvasGroup* panel) {
  if (panel) StartFade(panel, TurnPanelOnRoutine(Handle<CanvasGroup>(panel), ANIM_SPEED, false));
}

void UiController::Toggle(CanvasGroup* panel, float speed) {
  if (!panel) return;
  if (IsOpen(*panel)) {
    StartFade(panel, TurnPanelOffRoutine(Handle<CanvasGroup>(panel), speed));
  } else {
    StartFade(panel, TurnPanelOnRoutine(Handle<CanvasGroup>(panel), speed, true));
  }
}

void UiController::StartFade(CanvasGroup* panel, Routine fade) {
  StopFadeOf(panel);
  const RoutineHandle routine = StartRoutine(std::move(fade));
  // A panel already at its target alpha has nothing to wait for, so its fade can end inside
  // StartRoutine; recording it then would leave an entry for a finished routine.
  if (IsRunning(routine)) runningFades[panel] = {Handle<UiController>(this), routine};
}

void UiController::ForceStatus(CanvasGroup* panel, bool active) {
  if (!panel) return;
  StopFadeOf(panel);
  panel->alpha = active ? 1.0f : 0.0f;
  SetTakesInput(*panel, active);
}

Routine UiController::TurnPanelOnRoutine(Handle<CanvasGroup> panel, float speed, bool allowInput) {
  for (;;) {
    CanvasGroup* p = panel.Get();
    if (!p) co_return;
    if (p->alpha >= 1) {
      // Until this point the panel still counts as closed, so toggling it halfway through an
      // opening fade carries on opening it.
      SetTakesInput(*p, allowInput);
      break;
    }
    co_await NextFrame();
    // The panel may have been destroyed during the wait, so the handle is resolved again before
    // each use.
    if (!(p = panel.Get())) co_return;
    // At speed 10 and 0.02 s a frame the alpha grows by 0.2, so a full fade takes five frames.
    p->alpha = std::min(p->alpha + speed * Time::deltaTime(), 1.0f);
  }
  runningFades.erase(panel.Get());
}

Routine UiController::TurnPanelOffRoutine(Handle<CanvasGroup> panel, float speed) {
  // Input goes before the first wait: the panel takes no presses while fading, and a toggle during
  // the fade opens it again.
  if (CanvasGroup* p = panel.Get()) SetTakesInput(*p, false);
  for (;;) {
    CanvasGroup* p = panel.Get();
    if (!p) co_return;
    if (p->alpha <= 0) break;
    co_await NextFrame();
    if (!(p = panel.Get())) co_return;
    p->alpha = std::max(p->alpha - speed * Time::deltaTime(), 0.0f);
  }
  runningFades.erase(panel.Get());
}

}  // namespace lurk
