/*
 * Runs the search for a random opponent, from the loader animation to the connected message.
 * EnableAnimation flips a coin and creates either a server creator or a client joiner, whose
 * callbacks lead to ShowConnectedMessage. A failed join sets a flag that Update turns into a fresh
 * joiner, while CancelAnimation stops everything and swaps the panels back. Owning one of the two
 * flow objects is what counts as searching.
 */
#include "game/lobby/RandomScreen.h"

#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/core/UiController.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/lobby/HostScreen.h"
#include "game/lobby/JoinWithIpScreen.h"
#include "game/lobby/RandomClientJoiner.h"
#include "game/lobby/RandomServerCreator.h"
#include "game/lobby/ScreenControls.h"
#include "game/net/GameNetworking.h"
#include "game/ui/MainMenuManager.h"

namespace lurk {

RandomScreen::RandomScreen() : NetworkBehaviour("RandomScreen") {
  // The name registered here has to match the string passed to SendClientRpcTo in EnableAnimation.
  DeclareClientRpc("ServerConnected", NetChannel::Reliable, &RandomScreen::ServerConnected);
}

RandomScreen::~RandomScreen() = default;

void RandomScreen::OnDestroy() {
  // Stopping a flow also stops the host, so once connected the link is left running and the flow
  // objects are merely released.
  if (!_connected) StopFlows();
  _randomServerCreator.reset();
  _randomClientJoiner.reset();
}

void RandomScreen::EnableAnimation() {
  MainMenuManager* menu = mainMenuManager.Get();
  if (!menu || menu->IsServerAvailable != MainMenuManager::ServerStatus::AVAILABLE) {
    if (menu) menu->ShowServerNotAvailableNotification();
    return;
  }
  // The flow objects stay set after a connection too, so a second call starts nothing until
  // StopFlows has run.
  if (Searching()) return;
  if (UiController* ui = uiController.Get()) {
    if (multiCanvasGroup) ui->TogglePanel(multiCanvasGroup.Get());
    if (fullCanvasGroup) ui->TogglePanel(fullCanvasGroup.Get());
  }
  _failed = false;
  _anim = menu->StartRoutine(menu->AnimateLoader(loaderText, fullCanvasGroup));
  // A draw of 0.7 hosts, while 0.5 or less joins.
  if (Random::Range(0.0f, 1.0f) > 0.5f) {
    // The relay has to be set before Start, because the creator starts the host on this transport
    // and copies the same relay into the published record.
    if (GameNetworking* link = GameNetworking::Instance.Get()) {
      link->transport.relayAddress = DynamoDatabase::ServerIp;
      link->transport.relayPort = static_cast<uint16_t>(std::atoi(DynamoDatabase::ServerPort.c_str()));
    }
    _randomServerCreator = std::make_unique<RandomServerCreator>(*this, playMenuController, [this] {
      ScreenControls::SetInteractable(backButton, false);
      if (GameSettings* settings = GameSettings::Instance.Get()) settings->SetHorrificMode(true);
      ShowConnectedMessage();
      // ServerCreator::Run stores SecondPlayerId before it calls back, so the id can be read here;
      // 0 means there is nobody to notify.
      if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->SecondPlayerId != 0)
        SendClientRpcTo(link->SecondPlayerId, "ServerConnected");
      if (HostScreen* host = hostScreen.Get()) host->StartRoutine(host->LoadCurrentLevel());
    });
    _randomServerCreator->Start();
    return;
  }
  StartJoiner();
}

void RandomScreen::StartJoiner() {
  _randomClientJoiner = std::make_unique<RandomClientJoiner>(
      *this, playMenuController,
      [this] {
        ScreenControls::SetInteractable(backButton, false);
        if (GameSettings* settings = GameSettings::Instance.Get()) settings->SetHorrificMode(true);
        ShowConnectedMessage();
      },
      [this] { _retryPending = true; });
  // The assignment above has already destroyed any earlier joiner, so the old and new one never
  // run side by side.
  _randomClientJoiner->Start();
}

void RandomScreen::Update() {
  // The drawn host never answered: draw again (not from inside the joiner's own routine).
  if (!_retryPending) return;
  _retryPending = false;
  _failed = true;
  // A cancel between the failure and this frame has reset the joiner, and then no new search may
  // start.
  if (_randomClientJoiner) StartJoiner();
}

void RandomScreen::CancelAnimation() {
  StopFlows();
  if (UiController* ui = uiController.Get()) {
    if (fullCanvasGroup) ui->TogglePanel(fullCanvasGroup.Get());
    if (multiCanvasGroup) ui->TogglePanel(multiCanvasGroup.Get());
  }
}

void RandomScreen::StopFlows() {
  // Stop has to precede the reset: the creator's destructor clears the hooks but neither stops the
  // host nor deletes the record.
  if (_randomServerCreator) _randomServerCreator->Stop();
  if (_randomClientJoiner) _randomClientJoiner->Stop();
  _randomServerCreator.reset();
  _randomClientJoiner.reset();
  if (MainMenuManager* menu = mainMenuManager.Get()) {
    menu->StopRoutine(_anim);
    menu->AnimatingLoader = false;
  }
}

void RandomScreen::ShowConnectedMessage() {
  // From here on OnDestroy leaves the link alone.
  _connected = true;
  if (MainMenuManager* menu = mainMenuManager.Get()) {
    menu->StopRoutine(_anim);
    menu->AnimatingLoader = false;
  }
  ScreenControls::SetText(loaderText, "connection_sucessful_text");
}

void RandomScreen::ServerConnected() {
  if (JoinWithIpScreen* join = joinScreen.Get()) join->ServerConnected();
}

}  // namespace lurk
