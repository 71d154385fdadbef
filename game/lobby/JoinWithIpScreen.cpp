/*
 * Finds a match by name and joins it, or turns this instance into the host when the match found is
 * a reversed-role announcement. ToggleMatch creates a ClientJoiner with three callbacks:
 * connected, needs an inverse connection, and gave up. The inverse case adds a ServerCreator under
 * the "~" name, whose success goes through HostConnected, the step HostScreen uses too. The host
 * then sends ServerConnected to the second player, and that message starts the level load there.
 * The two flow pointers double as the searching state, so ending a search means clearing both.
 */
#include "game/lobby/JoinWithIpScreen.h"

#include <utility>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/core/Notification.h"
#include "game/core/UiController.h"
#include "game/lobby/ClientJoiner.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/lobby/HostScreen.h"
#include "game/lobby/MatchData.h"
#include "game/lobby/ScreenControls.h"
#include "game/lobby/ServerCreator.h"
#include "game/net/GameNetworking.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/PlayMenuController.h"

namespace lurk {

JoinWithIpScreen::JoinWithIpScreen() : NetworkBehaviour("JoinWithIpScreen") {
  // The string is the key that DelayedServerConnectedInvoke sends by, so the two must stay the
  // same.
  DeclareClientRpc("ServerConnected", NetChannel::Reliable, &JoinWithIpScreen::ServerConnected);
}

JoinWithIpScreen::~JoinWithIpScreen() = default;

void JoinWithIpScreen::Start() {
  LoadInputField();
  if (InputField* field = inputField.Get()) field->onValueChanged.AddListener([this](const std::string&) {
    ValidateConnectButton();
  });
  ValidateConnectButton();
}

void JoinWithIpScreen::OnDestroy() {
  // Leaving for the level ends the flows; a link that is up stays up.
  if (!_connected) {
    if (_clientJoiner) _clientJoiner->Stop();
    if (_serverCreator) _serverCreator->Stop();
  }
  _clientJoiner.reset();
  _serverCreator.reset();
}

void JoinWithIpScreen::LoadInputField() { ScreenControls::LoadNameField(inputField, JOIN_ADDRESS_TAG); }
void JoinWithIpScreen::SaveInputField() { ScreenControls::SaveNameField(inputField, JOIN_ADDRESS_TAG); }

void JoinWithIpScreen::ValidateConnectButton() {
  ScreenControls::SetInteractable(connectButton, !TypedName().empty());
}

// Derived from the flow objects rather than from a flag. A successful connection does not reset
// them, so this stays true until Cancel or OnDestroy does.
bool JoinWithIpScreen::Searching() const { return _clientJoiner != nullptr || _serverCreator != nullptr; }

std::string JoinWithIpScreen::TypedName() const { return inputField ? ScreenControls::NameOf(inputField) : _typedName; }

void JoinWithIpScreen::JoinByName(const std::string& name) {
  _typedName = MatchName::Clean(name);
  if (InputField* field = inputField.Get()) field->SetText(name);
  ToggleMatch();
}

void JoinWithIpScreen::ToggleMatch() {
  CanvasGroup* waiting = waitingCanvasGroup.Get();
  MainMenuManager* menu = mainMenuManager.Get();
  // A press during a search cancels once the panel is fully shown, or at once if there is no
  // panel. A press during the fade-in falls through to the next check and is ignored.
  if (Searching() && (!waiting || waiting->alpha >= 1)) {
    Cancel();
    return;
  }
  if (Searching() || (waiting && waiting->alpha > 0) || (menu && menu->AnimatingLoader)) return;
  const std::string name = TypedName();
  // Refuses an empty name as well, so a call that does not come from the disabled button still
  // stops here.
  if (!MatchName::IsValid(name)) return;
  SaveInputField();
  if (GameNetworking* link = GameNetworking::Instance.Get()) {
    link->transport.relayAddress = DynamoDatabase::ServerIp;
    link->transport.relayPort = static_cast<uint16_t>(std::atoi(DynamoDatabase::ServerPort.c_str()));
  }
  if (!menu || menu->IsServerAvailable != MainMenuManager::ServerStatus::AVAILABLE) {
    if (menu) menu->ShowServerNotAvailableNotification();
    return;
  }
  _failed = false;
  ScreenControls::SetText(cancelTargetText, "cancel_text");
  ScreenControls::SetInteractable(backButton, false);
  ScreenControls::SetInteractable(inputField, false);
  if (UiController* ui = uiController.Get(); ui && waiting) ui->TogglePanelSlow(waiting);
  _anim = menu->StartRoutine(menu->AnimateLoader(loaderText, waitingCanvasGroup));
  // The give-up callback only raises a flag, because GiveUp destroys the joiner that is making the
  // call.
  _clientJoiner = std::make_unique<ClientJoiner>(
      *this, name, playMenuController, incompatibleNotification, [this] { ShowConnectedMessage(); },
      [this](const std::string& relayAddress, int relayPort) { NeedsInverseConnection(relayAddress, relayPort); },
      [this] { _giveUpPending = true; });
  _clientJoiner->Start();
}

void JoinWithIpScreen::Cancel() {
  ScreenControls::SetText(cancelTargetText, "connect_text");
  ScreenControls::SetInteractable(backButton, true);
  ScreenControls::SetInteractable(inputField, true);
  if (UiController* ui = uiController.Get(); ui && waitingCanvasGroup) ui->TogglePanel(waitingCanvasGroup.Get());
  // Both flows can exist at once after an inverse connection. Each is stopped before it is
  // released, and the empty pointers let the next press start a new search.
  if (_clientJoiner) _clientJoiner->Stop();
  if (_serverCreator) _serverCreator->Stop();
  _clientJoiner.reset();
  _serverCreator.reset();
}

void JoinWithIpScreen::Update() {
  // Not from inside the joiner's own routine, which the give-up ends.
  if (_giveUpPending) GiveUp();
}

void JoinWithIpScreen::GiveUp() {
  _giveUpPending = false;
  // Cancel does not touch _failed, so the result stays readable through Failed() until another
  // search begins.
  _failed = true;
  if (Notification* n = notAnsweringNotification.Get()) n->Show();
  Cancel();
}

// The relay named in the announcement replaces the one set in ToggleMatch, so both instances meet
// on the same relay. For the typed name "ABC" this hosts "~ABC", which the announcing player's
// joiner is looking for. The joiner is kept, since this call comes from its callback.
void JoinWithIpScreen::NeedsInverseConnection(const std::string& relayAddress, int relayPort) {
  if (GameNetworking* link = GameNetworking::Instance.Get()) {
    link->transport.relayAddress = relayAddress;
    link->transport.relayPort = static_cast<uint16_t>(relayPort);
  }
  const int level = playMenuController ? playMenuController->SelectedIndex() : 1;
  _serverCreator = std::make_unique<ServerCreator>(*this, MatchName::REVERSED_PREFIX + TypedName(),
                                                   level, [this] { HostConnected(); });
  _serverCreator->Start();
}

// Runs on the hosting instance only. The host's own level load goes through HostScreen, so without
// that handle the second player is still told to start but no load begins here.
void JoinWithIpScreen::HostConnected() {
  StartRoutine(DelayedServerConnectedInvoke());
  if (HostScreen* host = hostScreen.Get()) {
    host->ShowConnectedMessage();
    host->StartRoutine(host->LoadCurrentLevel());
  }
  ShowConnectedMessage();
}

Routine JoinWithIpScreen::DelayedServerConnectedInvoke() {
  co_await Seconds(SERVER_CONNECTED_DELAY);
  // The id is read after the wait, so a second player who has gone by then, leaving 0, is sent
  // nothing.
  if (GameNetworking* link = GameNetworking::Instance.Get(); link && link->SecondPlayerId != 0)
    SendClientRpcTo(link->SecondPlayerId, "ServerConnected");
}

void JoinWithIpScreen::ShowConnectedMessage() {
  // Set before the early return, so OnDestroy keeps the link even when the button was already
  // disabled. That is the case after a first call, and also when this screen's name field is empty
  // because the match was hosted from HostScreen.
  _connected = true;
  Button* connect = connectButton.Get();
  if (connect && !connect->interactable) return;
  if (MainMenuManager* menu = mainMenuManager.Get()) {
    menu->StopRoutine(_anim);
    menu->AnimatingLoader = false;
  }
  ScreenControls::SetInteractable(connectButton, false);
  ScreenControls::SetText(loaderText, "connection_sucessful_text");
}

void JoinWithIpScreen::ServerConnected() {
  // A repeated start message must not begin a second load, so the first one latches _loading for
  // the life of this screen.
  if (_loading) return;
  _loading = true;
  _connected = true;
  // The level index is taken when the message arrives, so a selection changed during the wait has
  // no effect.
  StartRoutine(LoadThisLevel(playMenuController ? playMenuController->SelectedIndex() : 1));
}

Routine JoinWithIpScreen::LoadThisLevel(int index) {
  co_await Seconds(HostScreen::DELAY_TO_LOAD);
  if (PlayMenuController* menu = playMenuController.Get()) menu->Remote_FadeEffectToThisSpecificLevel(index);
}

}  // namespace lurk
