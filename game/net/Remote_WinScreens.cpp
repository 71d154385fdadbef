/*
 * Delivers the run's result to the second player and presents it there. On the host the two result
 * methods each send an RPC to that player alone. Show then records the outcome, hides the
 * counters, sets the text and starts DisplayRoutine, which goes through the delay, the fade, the
 * panel and the back button in that order. The recorded outcome also acts as a latch: a later
 * result is ignored.
 */
#include "game/net/Remote_WinScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/core/CommonUtils.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerEnemyManager.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

Remote_WinScreens::Remote_WinScreens() : NetworkBehaviour("Remote_WinScreens") {
  DeclareClientRpc("ReceiveWinResult", NetChannel::Reliable, &Remote_WinScreens::ReceiveWinResult);
  DeclareClientRpc("ReceiveGameOverResult", NetChannel::Reliable, &Remote_WinScreens::ReceiveGameOverResult);
}

void Remote_WinScreens::ShowWinResult() {
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->IsHost() && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "ReceiveWinResult");
}

void Remote_WinScreens::ShowGameOverResult() {
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->IsHost() && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "ReceiveGameOverResult");
}

// Outcomes are named from the survivor's side, so the survivor's death is this player's win.
void Remote_WinScreens::ReceiveWinResult() { Show("second_player_result_1", MatchOutcome::SURVIVOR_DEAD); }
void Remote_WinScreens::ReceiveGameOverResult() { Show("second_player_result_2", MatchOutcome::SURVIVOR_ESCAPED); }

void Remote_WinScreens::Show(const char* key, MatchOutcome outcome) {
  if (_received != MatchOutcome::PLAYING) return;  // a run ends once
  _received = outcome;
  if (GenericManager* hub = GenericManager::Instance.Get())
    if (MultiplayerEnemyManager* monster = hub->multiplayerEnemyManager.Get()) monster->Client_HideCounters();
  if (Label* label = resultText.Get()) {
    // With no localization manager or no text for the key, the key itself is shown.
    const auto text = LocalizationManager::Instance ? LocalizationManager::Instance->GetLocalizedText(key) : std::nullopt;
    label->text = text ? *text : key;
  }
  StartRoutine(DisplayRoutine());
}

Routine Remote_WinScreens::DisplayRoutine() {
  // The delay is read here, so DelayDisplay has to be called before the result is shown.
  if (_displayDelay > 0) co_await Seconds(_displayDelay);
  // The fade is awaited, so the controls and the panel switch only after it ends.
  if (GenericManager* hub = GenericManager::Instance.Get()) co_await hub->FadeInCoroutine(DISPLAY_FADE_SPEED);
  if (CanvasGroup* touch = touchControlsGroup.Get()) touch->gameObject().SetActive(false);
  if (UiController* ui = uiController.Get()) ui->TogglePanel(posDeathDisplayCanvas.Get());
  co_await Seconds(BACK_BUTTON_DELAY);
  if (CanvasGroup* back = backButtonGroup.Get()) {
    // The button takes input before its alpha starts to rise, so it can be pressed while still
    // faint.
    back->blocksRaycasts = true;
    back->interactable = true;
  }
  // The handle is looked up again each frame, so the loop also ends if the group goes away.
  while (CanvasGroup* back = backButtonGroup.Get()) {
    if (back->alpha >= 1) break;
    back->alpha = CommonUtils::LinearApproximationUp(back->alpha, 1, DISPLAY_FADE_SPEED);
    co_await NextFrame();
  }
}

}  // namespace lurk
