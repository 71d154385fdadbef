#pragma once
// Drives the showcase scene (the renderer's regression look): every `period` seconds it fades
// a panel in or out and shows a hint in the chosen language, so one run shows panels, text in
// every script and the lit, fogged level behind them.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class CanvasGroup;
class HintView;
class UiController;

class ShowcaseDirector : public Behaviour {
 public:
  Handle<UiController> uiController;
  Handle<CanvasGroup> panel;
  Handle<HintView> hintView;
  std::string hintKey = "monster_behaviour_hint";
  float period = 3;

  void Start() override;

 private:
  Routine Cycle();
};

}  // namespace lurk
