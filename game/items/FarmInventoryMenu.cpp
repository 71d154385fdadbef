#include "game/items/FarmInventoryMenu.h"

#include "engine/core/GameObject.h"

namespace lurk {

// The can comes and goes with every carry: only a change moves the item count.
void FarmInventoryMenu::SetJerrycanIconActive(bool active) {
  const GameObject* entry = jerrycanItem.Get();
  if (entry && entry->activeSelf() == active) return;
  SetEntryActive(jerrycanItem, active);
}

std::vector<std::string> FarmInventoryMenu::ShownEntries() const {
  std::vector<std::string> names = InventoryMenu::ShownEntries();
  for (const Handle<GameObject>* entry : {&hammerItem, &gripperItem, &screwdriverItem, &remoteItem, &jerrycanItem})
    AddIfShown(*entry, names);
  return names;
}

}  // namespace lurk
