#pragma once
// The story panel at a level's start: it fades in a second after the start, the skip button
// follows, and after a while (or on Skip) the panel goes, the touch controls come back and the
// level fades in from black. The second player of a two-player game skips it all.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class CanvasGroup;
class UiController;

class StartStoryTweener : public Behaviour {
 public:
  static constexpr float FIRST_DELAY = 1;

  Handle<CanvasGroup> button;  // the skip button's panel
  Handle<CanvasGroup> myCanvasGroup;
  Handle<CanvasGroup> touchControls;
  float timeToDisableText = 8;
  float timeToEnableButton = 2;
  float timeToFade = 1;
  Handle<UiController> uiController;

  void Skip();

  void Start() override;

 private:
  Routine Story();
  Routine EndStory();
  void ResetInterface();

  RoutineHandle _story;
  bool _ending = false;
};

}  // namespace lurk
