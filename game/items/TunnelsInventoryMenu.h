#pragma once
// The tunnels' inventory: the saw, the valve, the oil and the lighter, besides the keys.
#include "game/items/InventoryMenu.h"

namespace lurk {

class TunnelsInventoryMenu : public InventoryMenu {
 public:
  // Editor-set.
  Handle<GameObject> sawItem, valveItem, oilItem, lighterItem;

  void SetValveIconActive(bool active) { SetEntryActive(valveItem, active); }
  void SetSawIconActive(bool active) { SetEntryActive(sawItem, active); }
  void SetOilIconActive(bool active) { SetEntryActive(oilItem, active); }
  void SetLighterIconActive(bool active) { SetEntryActive(lighterItem, active); }

  std::vector<std::string> ShownEntries() const override;
};

}  // namespace lurk
