#pragma once
// Tells the second player how the level run ended: the host sends the victory text when the
// survivor is finally dead and the game-over text when the survivor escapes; the second
// player's instance shows it on the post-death panel and then the way back.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/net/MatchOutcome.h"

namespace lurk {

class CanvasGroup;
class Label;
class UiController;

class Remote_WinScreens : public NetworkBehaviour {
 public:
  static constexpr float DISPLAY_FADE_SPEED = 2.5f;
  static constexpr float BACK_BUTTON_DELAY = 2.5f;

  Handle<CanvasGroup> backButtonGroup, posDeathDisplayCanvas, touchControlsGroup;
  Handle<Label> resultText;
  Handle<UiController> uiController;

  Remote_WinScreens();

  // Host: the survivor is finally dead / has escaped.
  void ShowWinResult();
  void ShowGameOverResult();
  // A closing scene the second player watches before its result shows.
  void DelayDisplay(float seconds) { _displayDelay = seconds; }
  // RPC bodies, on the second player.
  void ReceiveWinResult();
  void ReceiveGameOverResult();

  // What this instance was told; PLAYING until then.
  MatchOutcome Received() const { return _received; }

 private:
  void Show(const char* key, MatchOutcome outcome);
  Routine DisplayRoutine();

  MatchOutcome _received = MatchOutcome::PLAYING;
  float _displayDelay = 0;
};

}  // namespace lurk
