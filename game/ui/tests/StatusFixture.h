/*
 * Gives the status tests a main menu wired in code. BuildMenu creates settings, localization and
 * the database first, then fills in the menu while its object is inactive, so that address, label
 * and banners are all set when activation starts it.
 */
#pragma once
// A main menu past its first launch, built in code with the lobby wrapper and the two-player
// screen's status line, pointed at a status service address.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/core/Notification.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MainMenuManager.h"

namespace lurk {

class StatusTest : public GameTest {
 protected:
  MainMenuManager* BuildMenu(const std::string& address) {
    prefs->SetInt("Played Times", 1);
    MakeSettings();
    Make<LocalizationManager>("Localization");
    Make<DynamoDatabase>("Dynamo Database");
    GameObject* o = scene().CreateObject("Main Menu Manager");
    o->SetActive(false);
    auto* menu = o->AddComponent<MainMenuManager>();
    menu->resourcePublisherAddress = address;
    statusLine = Make<Label>("Status");
    menu->serverStatusText = statusLine;
    // Each pair holds a member pointer, so one loop can fill three different fields of the menu. A
    // banner starts at alpha 0, hidden, and serves as both the notification's own group and its
    // parent group.
    for (auto [name, field] : {std::pair{"Off", &MainMenuManager::serverOffNotification},
                               std::pair{"Outdated", &MainMenuManager::outdatedNotification},
                               std::pair{"No Internet", &MainMenuManager::noInternetNotification}}) {
      auto* banner = Make<CanvasGroup>(name);
      banner->alpha = 0;
      auto* n = banner->gameObject().AddComponent<Notification>();
      n->canvasGroup = banner;
      n->parentCanvasGroup = banner;
      menu->*field = n;
    }
    o->SetActive(true);
    return menu;
  }

  Label* statusLine = nullptr;
};

}  // namespace lurk
