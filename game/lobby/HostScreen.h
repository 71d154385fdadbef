#pragma once
// The host screen: a match name, the preferred side and the mode (classic or Horrific), and
// the start/cancel button. A start makes this instance the host under the name, or, for a
// player who prefers the monster, announces the name and waits for the other player to host
// it under the reversed name.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace lurk {

class Button;
class CanvasGroup;
class ClientJoiner;
class InputField;
class JoinWithIpScreen;
class Label;
class MainMenuManager;
class PlayMenuController;
class ServerCreator;
class UiController;

class HostScreen : public Behaviour {
 public:
  static constexpr float DELAY_TO_LOAD = 0.5f;
  static constexpr float INVERSE_PUBLISH_DELAY = 5;
  static constexpr const char* HOST_ADDRESS_TAG = "Host Address";

  Handle<Button> backButton, connectButton, selectionButton, sideButton, modeButton;
  Handle<CanvasGroup> waitingCanvasGroup;
  Handle<InputField> inputField;
  Handle<JoinWithIpScreen> joinScreen;
  Handle<MainMenuManager> mainMenuManager;
  Handle<PlayMenuController> playMenuController;
  Handle<UiController> uiController;
  Handle<Label> cancelTargetText, gameModeText, loaderText, sideText;

  HostScreen();
  ~HostScreen() override;

  void InitMultiplayerSide();
  void InitGameMode();
  void LoadInputField();
  void SaveInputField();
  void ToggleMatch();
  void ToggleMultiplayerSide();
  void ToggleGameMode();
  void ValidateConnectButton();
  void ShowConnectedMessage();
  Routine InversePublisherRoutine();
  Routine LoadCurrentLevel();

  // For the command line: the name typed and the start button pressed.
  void HostByName(const std::string& name);
  bool Searching() const { return _isConnecting; }
  bool Connected() const { return _connected; }
  bool Failed() const { return _failed; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string TypedName() const;
  void Cancel();
  void StopFlows();
  void SetControlsInteractable(bool interactable);

  std::unique_ptr<ServerCreator> _serverCreator;
  std::unique_ptr<ClientJoiner> _clientJoiner;
  RoutineHandle _inversedPublisher;
  RoutineHandle _anim;
  bool _isConnecting = false;
  bool _connected = false;
  bool _failed = false;
  std::string _typedName;  // the name given without a name field (the command line)
  bool _giveUpPending = false;
};

}  // namespace lurk
