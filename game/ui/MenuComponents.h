#pragma once
// Registers the menus' component types (main menu, play and monster menus, settings widgets,
// keyboard navigation) for scene files.

namespace lurk {

class ComponentRegistry;

void RegisterMenuComponents(ComponentRegistry& registry);

}  // namespace lurk
