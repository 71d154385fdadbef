/*
 * Counts down to the train and passes its arrival, the door and the cut-scene on by RPC. CallTrain
 * toggles the panel and arms the countdown; Update runs it and, at zero, toggles the panel again
 * and sends the arrival. The RPC bodies hand over to the tunnels' hand or level manager and do
 * nothing when that handle is empty.
 */
#include "game/net/Remote_Train.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Label.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/items/TunnelsPlayerHand.h"
#include "game/levels/TunnelsLevelManager.h"
#include "game/net/GameNetworking.h"
#include "game/net/TunnelsMultiplayerEnemyManager.h"

namespace lurk {

Remote_Train::Remote_Train() : NetworkBehaviour("Remote_Train") {
  DeclareClientRpc("RunAnimationsRPC", NetChannel::Reliable, &Remote_Train::RunAnimationsRPC);
  DeclareClientRpc("RunTrainAnimationsRPC", NetChannel::Reliable, &Remote_Train::RunTrainAnimationsRPC);
  DeclareClientRpc("RunCutsceneRPC", NetChannel::Reliable, &Remote_Train::RunCutsceneRPC);
}

void Remote_Train::Start() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::PLAYER_1 && GameNetworking::HorrificOnline())
    CallTrain(TRAIN_DELAY);
}

// This flips the panel rather than setting it, so the call and the end of the countdown must come
// in pairs.
void Remote_Train::TogglePanel() {
  const GenericManager* manager = GenericManager::Instance.Get();
  if (UiController* ui = manager ? manager->uiController.Get() : nullptr) ui->TogglePanel(trainArrivalCanvasGroup.Get());
}

void Remote_Train::CallTrain(float delay) {
  TogglePanel();
  // Set at the call, not at the arrival, so the monster's shorter countdown already applies while
  // the train is on its way. Off the host there is no manager here and nothing is written.
  if (TunnelsMultiplayerEnemyManager* two = TwoPlayerTunnels()) two->Finished.Set(true);
  _remaining = delay;
  _counting = true;
}

void Remote_Train::Update() {
  if (!_counting) return;
  if (_remaining > 0) {
    if (Label* label = trainArrival.Get()) label->text = TunnelsPlayerHand::CountdownText(_remaining);
    // Clamped at zero: with 0.01 s left and a 0.016 s frame it becomes 0, and the next Update
    // takes the arrival path.
    _remaining = std::max(_remaining - Time::deltaTime(), 0.0f);
    return;
  }
  // Cleared before sending, so one call brings one arrival.
  _counting = false;
  TogglePanel();
  SendClientRpc("RunTrainAnimationsRPC");
}

void Remote_Train::CoolEndDoorAnimation() {
  if (GameNetworking::CurrentNetworkStatus() == NetworkStatus::OFF)
    RunAnimationsRPC();
  else
    SendClientRpc("RunAnimationsRPC");
}

void Remote_Train::RunAnimationsRPC() {
  if (TunnelsPlayerHand* hand = tunnelsPlayerHand.Get()) hand->DoorUnlockAnimation();
}

void Remote_Train::SendCutscene() {
  // Without a second player's id nothing is sent or kept for later.
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->IsHost() && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "RunCutsceneRPC");
}

void Remote_Train::RunCutsceneRPC() {
  if (TunnelsLevelManager* level = tunnelsLevelManager.Get()) level->PlaySecondPlayerCutscene();
}

void Remote_Train::RunTrainAnimationsRPC() {
  TunnelsPlayerHand* hand = tunnelsPlayerHand.Get();
  GenericManager* manager = GenericManager::Instance.Get();
  // The routine is started on the manager, so it belongs there and not to this component.
  if (hand && manager) manager->StartRoutine(hand->TrainArrival());
}

}  // namespace lurk
