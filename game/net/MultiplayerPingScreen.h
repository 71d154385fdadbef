#pragma once
// The link watchdog of a level: both sides ping each other every few seconds; the first ping
// marks the second player as safely connected, and the "no connection" panel shows while no
// ping has come for a while (never in the level's first seconds) and hides again when pings
// return. In a one-player game it switches its object off.
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class CanvasGroup;
class UiController;

class MultiplayerPingScreen : public NetworkBehaviour {
 public:
  static constexpr float FIRST_DELAY = 16;  // seconds before the panel may be considered
  static constexpr float TIME_OUT = 10;     // seconds without a ping before the panel shows
  static constexpr float PING_DELAY = 5;

  Handle<CanvasGroup> canvasGroup;  // editor-set: the panel with "no_connection_text"
  Handle<UiController> uiController;

  MultiplayerPingScreen();

  void Start() override;

  void ReceivePingFromServer();
  void ReceivePingFromClient();

  float timerTimeout() const { return _timerTimeout; }

 private:
  Routine UpdateAsServer();
  Routine UpdateAsClient();
  Routine UpdatePanelRoutine();
  void CheckTimeout();
  void OnPing();

  float _timerTimeout = 0;
  bool _panelRequested = false;  // the panel was toggled on and not off since
};

}  // namespace lurk
