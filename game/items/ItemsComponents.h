#pragma once
#include <string>

// Registers the hand, item, inventory, light and glow components for scene files.
namespace lurk {

class ComponentRegistry;
class GenericManager;
template <class T>
class FieldSet;

void RegisterItemsComponents(ComponentRegistry& registry);
// The level hub's hand, inventory and synced item disabler.
void AddItemsHubFields(FieldSet<GenericManager>& f);
// The run summary's "items": the inventory's entries, the keys held, the item in hand, the
// flashlight's charge and whether it is lit.
void AppendItemsState(std::string& json);

}  // namespace lurk
