#pragma once
// The random match screen: a coin flip makes this instance the host of an unnamed Horrific
// match on the hospital or a joiner of one drawn from the lobby's list.
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"

namespace lurk {

class Button;
class CanvasGroup;
class HostScreen;
class JoinWithIpScreen;
class Label;
class MainMenuManager;
class PlayMenuController;
class RandomClientJoiner;
class RandomServerCreator;
class UiController;

class RandomScreen : public NetworkBehaviour {
 public:
  Handle<PlayMenuController> playMenuController;
  Handle<MainMenuManager> mainMenuManager;
  Handle<HostScreen> hostScreen;
  Handle<Button> backButton;
  Handle<JoinWithIpScreen> joinScreen;
  Handle<UiController> uiController;
  Handle<CanvasGroup> multiCanvasGroup, fullCanvasGroup;
  Handle<Label> loaderText;

  RandomScreen();
  ~RandomScreen() override;

  void EnableAnimation();
  void CancelAnimation();
  void ShowConnectedMessage();
  // Client RPC body on the joined instance.
  void ServerConnected();

  bool Searching() const { return _randomServerCreator != nullptr || _randomClientJoiner != nullptr; }
  bool Connected() const { return _connected; }
  bool Failed() const { return _failed; }

  void Update() override;
  void OnDestroy() override;

 private:
  void StopFlows();
  void StartJoiner();

  std::unique_ptr<RandomServerCreator> _randomServerCreator;
  std::unique_ptr<RandomClientJoiner> _randomClientJoiner;
  RoutineHandle _anim;
  bool _connected = false;
  bool _failed = false;
  bool _retryPending = false;
};

}  // namespace lurk
