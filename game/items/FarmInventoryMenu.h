#pragma once
// The farm's inventory: the tools (hammer, pliers, screwdriver), the bell's remote control
// and the jerrycan being carried, besides the keys.
#include "game/items/InventoryMenu.h"

namespace lurk {

class FarmInventoryMenu : public InventoryMenu {
 public:
  // Editor-set.
  Handle<GameObject> gripperItem, hammerItem, jerrycanItem, remoteItem, screwdriverItem;

  void SetScrewdriverIconActive(bool active) { SetEntryActive(screwdriverItem, active); }
  void SetHammerIconActive(bool active) { SetEntryActive(hammerItem, active); }
  void SetGripperIconActive(bool active) { SetEntryActive(gripperItem, active); }
  void SetJerrycanIconActive(bool active);
  void AddRemote() { SetEntryActive(remoteItem, true); }

  std::vector<std::string> ShownEntries() const override;
};

}  // namespace lurk
