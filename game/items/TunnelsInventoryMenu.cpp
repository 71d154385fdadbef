/*
 * Appends the four tunnel entries to the base menu's names through AddIfShown, with the lighter
 * first.
 */
#include "game/items/TunnelsInventoryMenu.h"

namespace lurk {

std::vector<std::string> TunnelsInventoryMenu::ShownEntries() const {
  std::vector<std::string> names = InventoryMenu::ShownEntries();
  for (const Handle<GameObject>* entry : {&lighterItem, &sawItem, &valveItem, &oilItem}) AddIfShown(*entry, names);
  return names;
}

}  // namespace lurk
