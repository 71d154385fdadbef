#pragma once
// Registers the menus' component types (main menu, play and monster menus, settings widgets)
// for scene files.

namespace lurk {

class ComponentRegistry;

void RegisterMenuComponents(ComponentRegistry& registry);

}  // namespace lurk
