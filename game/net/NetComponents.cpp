#include "game/net/NetComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/UiController.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerPingScreen.h"
#include "game/net/Remote_Train.h"
#include "game/items/TunnelsPlayerHand.h"
#include "engine/ui/Label.h"
#include "game/net/SyncedItemDisabler.h"

namespace lurk {

void RegisterNetComponents(ComponentRegistry& registry) {
  registry.Add<GameNetworking>("GameNetworking", [](FieldSet<GameNetworking>& f) {
    f.Field("listenAddress", &GameNetworking::listenAddress).Field("listenPort", &GameNetworking::listenPort);
  });
  registry.Add<MultiplayerPingScreen>("MultiplayerPingScreen", [](FieldSet<MultiplayerPingScreen>& f) {
    f.Field("canvasGroup", &MultiplayerPingScreen::canvasGroup);
    f.Field("uiController", &MultiplayerPingScreen::uiController);
  });
  registry.Add<Remote_Train>("Remote_Train", [](FieldSet<Remote_Train>& f) {
    f.Field("tunnelsPlayerHand", &Remote_Train::tunnelsPlayerHand);
    f.Field("trainArrivalCanvasGroup", &Remote_Train::trainArrivalCanvasGroup).Field("trainArrival", &Remote_Train::trainArrival);
  });
  registry.Add<SyncedItemDisabler>("SyncedItemDisabler", [](FieldSet<SyncedItemDisabler>& f) {
    f.Field("sendInterval", &SyncedItemDisabler::sendInterval);
  });
}

}  // namespace lurk
