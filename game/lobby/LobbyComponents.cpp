/*
 * Makes the lobby's components known to the registry, so that scene files can refer to them by
 * name. DynamoDatabase is added by name alone; the three screens also pass a function that ties
 * field and method names to member pointers. The strings are the contract with the scene files: a
 * C++ member may be renamed freely, but changing its string breaks the scenes that use it.
 */
#include "game/lobby/LobbyComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/core/Notification.h"
#include "game/core/UiController.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/lobby/HostScreen.h"
#include "game/lobby/JoinWithIpScreen.h"
#include "game/lobby/RandomScreen.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/PlayMenuController.h"

namespace lurk {

void RegisterLobbyComponents(ComponentRegistry& registry) {
  registry.Add<DynamoDatabase>("DynamoDatabase");
  registry.Add<HostScreen>("HostScreen", [](FieldSet<HostScreen>& f) {
    using H = HostScreen;
    // Members are bound by pointer from outside the class, so whatever is listed here has to be
    // public.
    f.Field("backButton", &H::backButton).Field("connectButton", &H::connectButton);
    f.Field("selectionButton", &H::selectionButton).Field("sideButton", &H::sideButton).Field("modeButton", &H::modeButton);
    f.Field("waitingCanvasGroup", &H::waitingCanvasGroup).Field("inputField", &H::inputField);
    // joinScreen matters beyond layout: if it is left unset, a successful direct host shows its
    // message but does not begin the level load.
    f.Field("joinScreen", &H::joinScreen).Field("mainMenuManager", &H::mainMenuManager);
    f.Field("playMenuController", &H::playMenuController).Field("uiController", &H::uiController);
    f.Field("cancelTargetText", &H::cancelTargetText).Field("gameModeText", &H::gameModeText);
    f.Field("loaderText", &H::loaderText).Field("sideText", &H::sideText);
    // Methods listed here can be reached by name. HostByName is not among them; it serves the
    // command line.
    f.Method("ToggleMatch", &H::ToggleMatch).Method("ToggleMultiplayerSide", &H::ToggleMultiplayerSide);
    f.Method("ToggleGameMode", &H::ToggleGameMode).Method("ValidateConnectButton", &H::ValidateConnectButton);
  });
  registry.Add<JoinWithIpScreen>("JoinWithIpScreen", [](FieldSet<JoinWithIpScreen>& f) {
    using J = JoinWithIpScreen;
    // hostScreen is the counterpart of HostScreen's joinScreen. HostConnected follows it back to
    // show the host's message and load the level, so the two handles belong together.
    f.Field("waitingCanvasGroup", &J::waitingCanvasGroup).Field("hostScreen", &J::hostScreen);
    f.Field("mainMenuManager", &J::mainMenuManager).Field("playMenuController", &J::playMenuController);
    // HostScreen borrows both notifications from this component for its reversed path, so they
    // serve two screens.
    f.Field("incompatibleNotification", &J::incompatibleNotification);
    f.Field("notAnsweringNotification", &J::notAnsweringNotification).Field("uiController", &J::uiController);
    f.Field("inputField", &J::inputField).Field("backButton", &J::backButton).Field("connectButton", &J::connectButton);
    f.Field("cancelTargetText", &J::cancelTargetText).Field("loaderText", &J::loaderText);
    f.Method("ToggleMatch", &J::ToggleMatch).Method("ValidateConnectButton", &J::ValidateConnectButton);
  });
  registry.Add<RandomScreen>("RandomScreen", [](FieldSet<RandomScreen>& f) {
    using R = RandomScreen;
    f.Field("playMenuController", &R::playMenuController).Field("mainMenuManager", &R::mainMenuManager);
    f.Field("hostScreen", &R::hostScreen).Field("backButton", &R::backButton).Field("joinScreen", &R::joinScreen);
    f.Field("uiController", &R::uiController).Field("multiCanvasGroup", &R::multiCanvasGroup);
    f.Field("fullCanvasGroup", &R::fullCanvasGroup).Field("loaderText", &R::loaderText);
    f.Method("EnableAnimation", &R::EnableAnimation).Method("CancelAnimation", &R::CancelAnimation);
  });
}

}  // namespace lurk
