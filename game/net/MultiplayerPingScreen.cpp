#include "game/net/MultiplayerPingScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"

namespace lurk {

MultiplayerPingScreen::MultiplayerPingScreen() : NetworkBehaviour("MultiplayerPingScreen") {
  DeclareClientRpc("ReceivePingFromServer", NetChannel::Reliable, &MultiplayerPingScreen::ReceivePingFromServer);
  DeclareServerRpc("ReceivePingFromClient", NetChannel::Reliable, &MultiplayerPingScreen::ReceivePingFromClient);
}

void MultiplayerPingScreen::Start() {
  GameNetworking::LevelRole = GameNetworking::CurrentNetworkStatus();
  GameNetworking::LevelStartTime = Time::time();
  switch (GameNetworking::CurrentNetworkStatus()) {
    case NetworkStatus::OFF: gameObject().SetActive(false); return;
    case NetworkStatus::PLAYER_1: StartRoutine(UpdateAsServer()); break;
    case NetworkStatus::PLAYER_2: StartRoutine(UpdateAsClient()); break;
  }
  StartRoutine(UpdatePanelRoutine());
}

Routine MultiplayerPingScreen::UpdateAsServer() {
  for (;;) {
    // Addressed to the second player only: with none registered, id 0 would be the host
    // itself, and a ping to itself would report a second player who is not there.
    if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->SecondPlayerId != 0)
      SendClientRpcTo(link->SecondPlayerId, "ReceivePingFromServer");
    co_await Seconds(PING_DELAY);
  }
}

Routine MultiplayerPingScreen::UpdateAsClient() {
  for (;;) {
    // A send that fails (link lost for now) is simply tried again at the next period.
    SendServerRpc("ReceivePingFromClient");
    co_await Seconds(PING_DELAY);
  }
}

Routine MultiplayerPingScreen::UpdatePanelRoutine() {
  co_await Seconds(FIRST_DELAY);
  for (;;) {
    CheckTimeout();
    co_await NextFrame();
  }
}

void MultiplayerPingScreen::CheckTimeout() {
  _timerTimeout += Time::deltaTime();
  CanvasGroup* panel = canvasGroup.Get();
  UiController* ui = uiController.Get();
  if (!panel || !ui) return;
  // The alpha only moves from the frame after a toggle, so the request is remembered: asking
  // again while the fade has not yet moved would restart it for ever.
  if (_timerTimeout >= TIME_OUT && !_panelRequested && panel->alpha == 0) {
    _panelRequested = true;
    ui->TogglePanel(panel);
  } else if (_timerTimeout < TIME_OUT && _panelRequested && panel->alpha == 1) {
    _panelRequested = false;
    ui->TogglePanel(panel);
  }
}

void MultiplayerPingScreen::ReceivePingFromServer() { OnPing(); }
void MultiplayerPingScreen::ReceivePingFromClient() { OnPing(); }

void MultiplayerPingScreen::OnPing() {
  if (GenericManager::Instance) GenericManager::Instance->SafeSecondPlayerConnected = true;
  _timerTimeout = 0;
}

}  // namespace lurk
