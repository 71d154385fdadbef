#pragma once
// The join screen: the name of a match to join, the connect/cancel button, the waiting panel
// with its dots. It also carries the start message the host sends to the second player
// (ServerConnected) and, when the match it finds is a reversed-role announcement, makes this
// instance the host under the reversed name.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class Button;
class CanvasGroup;
class ClientJoiner;
class HostScreen;
class InputField;
class Label;
class MainMenuManager;
class Notification;
class PlayMenuController;
class ServerCreator;
class UiController;

class JoinWithIpScreen : public NetworkBehaviour {
 public:
  static constexpr const char* JOIN_ADDRESS_TAG = "Join Address";
  static constexpr float SERVER_CONNECTED_DELAY = 1;  // connection to the start message

  Handle<CanvasGroup> waitingCanvasGroup;
  Handle<HostScreen> hostScreen;
  Handle<MainMenuManager> mainMenuManager;
  Handle<PlayMenuController> playMenuController;
  Handle<Notification> incompatibleNotification;
  // Shown when the found match's host never answers (a record left by a host that is gone).
  Handle<Notification> notAnsweringNotification;
  Handle<UiController> uiController;
  Handle<InputField> inputField;
  Handle<Button> backButton, connectButton;
  Handle<Label> cancelTargetText, loaderText;

  JoinWithIpScreen();
  ~JoinWithIpScreen() override;

  void LoadInputField();
  void SaveInputField();
  void ToggleMatch();
  void ValidateConnectButton();
  void ShowConnectedMessage();
  void NeedsInverseConnection(const std::string& relayAddress, int relayPort);
  // The host-connected step, on whichever screen made this instance the host.
  void HostConnected();
  Routine DelayedServerConnectedInvoke();
  // Client RPC body on the joined instance.
  void ServerConnected();
  Routine LoadThisLevel(int index);

  // For the command line: the name typed and the connect button pressed.
  void JoinByName(const std::string& name);
  bool Searching() const;
  bool Connected() const { return _connected; }
  // A join that gave up (its host never answered).
  bool Failed() const { return _failed; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string TypedName() const;
  void Cancel();
  void GiveUp();

  std::unique_ptr<ServerCreator> _serverCreator;
  std::unique_ptr<ClientJoiner> _clientJoiner;
  bool _connected = false;
  bool _failed = false;
  std::string _typedName;  // the name given without a name field (the command line)
  bool _loading = false;
  bool _giveUpPending = false;
  RoutineHandle _anim;
};

}  // namespace lurk
