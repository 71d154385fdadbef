/*
 * Takes the host screen from a typed name to a linked second player. ToggleMatch both starts and
 * cancels: a start locks the controls, raises the waiting panel, points the transport at the relay
 * and then takes one of two paths. The direct path runs a ServerCreator under the name; the
 * reversed path keeps announcing the name while a ClientJoiner looks for the same name with the
 * "~" prefix. Success arrives by callback and ends in ShowConnectedMessage, while a give-up is
 * left as a flag for Update. _connected decides whether destroying the screen also stops the
 * flows.
 */
#include "game/lobby/HostScreen.h"

#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/core/GameSettings.h"
#include "game/core/Notification.h"
#include "game/core/UiController.h"
#include "game/lobby/ClientJoiner.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/lobby/JoinWithIpScreen.h"
#include "game/lobby/MatchData.h"
#include "game/lobby/ScreenControls.h"
#include "game/lobby/ServerCreator.h"
#include "game/net/GameNetworking.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/PlayMenuController.h"

namespace lurk {

HostScreen::HostScreen() = default;
HostScreen::~HostScreen() = default;

void HostScreen::Start() {
  LoadInputField();
  if (InputField* field = inputField.Get()) field->onValueChanged.AddListener([this](const std::string&) {
    ValidateConnectButton();
  });
  InitMultiplayerSide();
  InitGameMode();
  ValidateConnectButton();
}

// An established link has to outlive this screen, so the flows are stopped only while nothing is
// connected; the objects that ran them are released either way.
void HostScreen::OnDestroy() {
  if (!_connected) StopFlows();
  _clientJoiner.reset();
  _serverCreator.reset();
}

void HostScreen::InitMultiplayerSide() {
  const MultiplayerSide side = GameSettings::Instance ? GameSettings::Instance->PreferredSide() : MultiplayerSide::SURVIVOR;
  ScreenControls::SetText(sideText, side == MultiplayerSide::RANDOM     ? "multi_random_text"
                                    : side == MultiplayerSide::SURVIVOR ? "multi_survivor_text"
                                                                        : "multi_monster_text");
}

void HostScreen::InitGameMode() {
  const bool horrific = GameSettings::Instance && GameSettings::Instance->HorrificMode();
  ScreenControls::SetText(gameModeText, horrific ? "obscure_text" : "classical_text");
}

void HostScreen::LoadInputField() { ScreenControls::LoadNameField(inputField, HOST_ADDRESS_TAG); }
void HostScreen::SaveInputField() { ScreenControls::SaveNameField(inputField, HOST_ADDRESS_TAG); }

void HostScreen::ValidateConnectButton() {
  ScreenControls::SetInteractable(connectButton, !TypedName().empty());
}

void HostScreen::ToggleMultiplayerSide() {
  GameSettings* settings = GameSettings::Instance.Get();
  if (!settings) return;
  // MONSTER and SURVIVOR swap; RANDOM matches neither branch and stays as it is.
  if (settings->PreferredSide() == MultiplayerSide::MONSTER) settings->SetPreferredSide(MultiplayerSide::SURVIVOR);
  else if (settings->PreferredSide() == MultiplayerSide::SURVIVOR) settings->SetPreferredSide(MultiplayerSide::MONSTER);
  InitMultiplayerSide();
}

void HostScreen::ToggleGameMode() {
  if (GameSettings* settings = GameSettings::Instance.Get()) settings->SetHorrificMode(!settings->HorrificMode());
  InitGameMode();
}

void HostScreen::SetControlsInteractable(bool interactable) {
  ScreenControls::SetInteractable(backButton, interactable);
  ScreenControls::SetInteractable(selectionButton, interactable);
  ScreenControls::SetInteractable(sideButton, interactable);
  ScreenControls::SetInteractable(modeButton, interactable);
  ScreenControls::SetInteractable(inputField, interactable);
}

std::string HostScreen::TypedName() const { return inputField ? ScreenControls::NameOf(inputField) : _typedName; }

void HostScreen::HostByName(const std::string& name) {
  // TypedName prefers the input field, so this copy counts only when there is none. It is cleaned
  // here because ToggleMatch refuses a name that is not already in its cleaned form.
  _typedName = MatchName::Clean(name);
  if (InputField* field = inputField.Get()) field->SetText(name);
  ToggleMatch();
}

void HostScreen::ToggleMatch() {
  MainMenuManager* menu = mainMenuManager.Get();
  if (!menu || menu->IsServerAvailable != MainMenuManager::ServerStatus::AVAILABLE) {
    if (menu) menu->ShowServerNotAvailableNotification();
    return;
  }
  CanvasGroup* waiting = waitingCanvasGroup.Get();
  // While connecting, a press means cancel, but only once the panel has faded in completely: at
  // alpha 0.6 it is ignored, at 1 it cancels. Without a panel it cancels at once.
  if (_isConnecting) {
    if (!waiting || waiting->alpha >= 1) Cancel();
    return;
  }
  // A new start needs the panel fully hidden and the loader idle, so it cannot overlap the fade or
  // animation of an earlier run.
  if ((waiting && waiting->alpha > 0) || menu->AnimatingLoader) return;
  const std::string name = TypedName();
  if (!MatchName::IsValid(name)) return;

  SaveInputField();
  ScreenControls::SetText(cancelTargetText, "cancel_text");
  SetControlsInteractable(false);
  if (UiController* ui = uiController.Get(); ui && waiting) ui->TogglePanelSlow(waiting);
  _isConnecting = true;
  _failed = false;
  _anim = menu->StartRoutine(menu->AnimateLoader(loaderText, waitingCanvasGroup));

  GameNetworking* link = GameNetworking::Instance.Get();
  if (link) {
    // Set before either flow is started below. atoi turns a port text that does not begin with a
    // number into 0.
    link->transport.relayAddress = DynamoDatabase::ServerIp;
    link->transport.relayPort = static_cast<uint16_t>(std::atoi(DynamoDatabase::ServerPort.c_str()));
  }
  const MultiplayerSide side = GameSettings::Instance ? GameSettings::Instance->PreferredSide() : MultiplayerSide::SURVIVOR;
  // MONSTER reverses every time and RANDOM about half the time: a draw of 0.7 reverses, one of
  // exactly 0.5 does not.
  const bool reversed = side == MultiplayerSide::MONSTER || (side == MultiplayerSide::RANDOM && Random::Range(0.0f, 1.0f) > 0.5f);
  const int level = playMenuController ? playMenuController->SelectedIndex() : GameSettings::HOSPITAL_SCENE;
  if (!reversed) {
    // HostConnected calls back into this screen for the message and the level load, and also sends
    // the start message to the second player. Without a join screen only the message is shown.
    _serverCreator = std::make_unique<ServerCreator>(*this, name, level, [this] {
      if (JoinWithIpScreen* join = joinScreen.Get()) join->HostConnected();
      else ShowConnectedMessage();
    });
    _serverCreator->Start();
    return;
  }
  JoinWithIpScreen* join = joinScreen.Get();
  // Both run side by side. For the name "ABC" the publisher announces "ABC" while the joiner looks
  // for "~ABC", the name under which the player who finds the announcement will host.
  _inversedPublisher = StartRoutine(InversePublisherRoutine());
  _clientJoiner = std::make_unique<ClientJoiner>(
      *this, MatchName::REVERSED_PREFIX + name, playMenuController,
      join ? join->incompatibleNotification : Handle<Notification>(), [this] {
        // The publisher stops before the record is deleted; otherwise its next pass would announce
        // a match that is already filled.
        StopRoutine(_inversedPublisher);
        if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) db->DeleteGame();
        ShowConnectedMessage();
      },
      nullptr, [this] { _giveUpPending = true; });
  _clientJoiner->Start();
}

// Loops until StopRoutine ends it. Port 0 is what marks the record as a reversed-role
// announcement, and the address stays empty because such a record is not checked for one.
Routine HostScreen::InversePublisherRoutine() {
  for (;;) {
    MatchData m;
    m.name = TypedName();
    m.addressRelay = DynamoDatabase::ServerIp;
    m.portRelay = std::atoi(DynamoDatabase::ServerPort.c_str());
    m.port = 0;
    m.version = GameSettings::ApplicationVersion;
    m.horrificMode = GameSettings::Instance && GameSettings::Instance->HorrificMode();
    m.levelId = playMenuController ? playMenuController->SelectedIndex() : GameSettings::HOSPITAL_SCENE;
    if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) {
      // One announcement at a time: the previous one goes before the next is made.
      db->DeleteGame();
      db->PushGame(m);
    }
    co_await Seconds(INVERSE_PUBLISH_DELAY);
  }
}

void HostScreen::Update() {
  // Not from inside the joiner's own routine, which the give-up ends.
  if (!_giveUpPending) return;
  _giveUpPending = false;
  // Cancel leaves _failed alone, so Failed() keeps reporting the give-up until the next start
  // clears it.
  _failed = true;
  if (JoinWithIpScreen* join = joinScreen.Get())
    if (Notification* n = join->notAnsweringNotification.Get()) n->Show();
  Cancel();
}

void HostScreen::Cancel() {
  ScreenControls::SetText(cancelTargetText, "start_text");
  SetControlsInteractable(true);
  _isConnecting = false;
  if (UiController* ui = uiController.Get(); ui && waitingCanvasGroup) ui->TogglePanel(waitingCanvasGroup.Get());
  StopFlows();
}

// The publisher goes first so that it cannot announce again after the delete. A joiner exists only
// on the reversed path, the one where this class publishes, so its presence tells whether there is
// a record to remove.
void HostScreen::StopFlows() {
  StopRoutine(_inversedPublisher);
  if (_serverCreator) _serverCreator->Stop();
  if (_clientJoiner) {
    _clientJoiner->Stop();
    if (DynamoDatabase* db = DynamoDatabase::Instance.Get()) db->DeleteGame();
  }
  _serverCreator.reset();
  _clientJoiner.reset();
}

void HostScreen::ShowConnectedMessage() {
  // Set first, so that OnDestroy leaves the link up. JoinWithIpScreen::HostConnected also calls
  // this after hosting on its own screen, so it can run without a start here.
  _connected = true;
  if (MainMenuManager* menu = mainMenuManager.Get()) {
    menu->StopRoutine(_anim);
    menu->AnimatingLoader = false;
  }
  ScreenControls::SetInteractable(connectButton, false);
  ScreenControls::SetText(loaderText, "connection_sucessful_text");
}

Routine HostScreen::LoadCurrentLevel() {
  // After a connection this fade begins at 0.5 s, while the start message to the second player
  // leaves at 1 s.
  co_await Seconds(DELAY_TO_LOAD);
  if (PlayMenuController* menu = playMenuController.Get()) menu->FadeEffectToLevelSelected();
}

}  // namespace lurk
