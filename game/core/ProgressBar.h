#pragma once
// The main menu's loading screen. A one-player game loads the level in the background while
// the bar fills, waits for a new touch (or the interact key) so the player can read the
// screen, fades to black and only then lets the level replace the menu. In a two-player game
// the host switches both instances by scene name and the screen only shows the hourglass.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class AsyncOperation;
class CanvasGroup;
class Image;
class RectTransform;
class UiController;

class ProgressBar : public Behaviour {
 public:
  static constexpr float FIRST_TIME_PROGRESS_LERP_SPEED = 0.25f;  // bar units per second
  static constexpr float FIRST_TIME_PROGRESS_TARGET = 0.1f;
  static constexpr float START_DELAY = 0.5f;
  // A held-back load stops at this progress.
  static constexpr float HELD_BACK_PROGRESS = 0.9f;

  Handle<CanvasGroup> blackoutScreen;
  Handle<CanvasGroup> progressBar;
  Handle<CanvasGroup> touchText;
  Handle<Image> sandclock;
  float firstTutorialDelay = 0;
  Handle<RectTransform> barBackground;
  Handle<RectTransform> loadingBar;
  Handle<UiController> uiController;

  // Starts the level with that build index (1 hospital, 2 farm, 3 tunnels).
  void LoadScene(int index);
  // The filled part's width: the frame's width times progress (0..1). The filled part is a
  // child of the frame.
  void UpdateLoadBar(float progress);

  // The last progress drawn, 0..1.
  float shownProgress() const { return _shownProgress; }
  bool loading() const { return _asyncLoad != nullptr; }
  // Why the last load failed (a broken scene file); empty otherwise.
  const std::string& loadError() const { return _loadError; }

 private:
  Routine LoadAsyncScene(int index, bool firstRun);
  // The most recent finger has just touched down, or the mouse or the interact or submit key
  // went down this frame.
  static bool ContinuePressed();

  std::shared_ptr<AsyncOperation> _asyncLoad;
  float _shownProgress = 0;
  std::string _loadError;
};

}  // namespace lurk
