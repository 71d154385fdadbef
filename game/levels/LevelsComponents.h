#pragma once
// Registers the level components (LevelBuilder, FreeCamera, TagID) with their scene fields.
namespace lurk {

class ComponentRegistry;

void RegisterLevelsComponents(ComponentRegistry& registry);

}  // namespace lurk
