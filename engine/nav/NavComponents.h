#pragma once
// Registers the navigation components with their scene-file names and fields.
namespace lurk {

class ComponentRegistry;
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace lurk
