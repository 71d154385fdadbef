#pragma once
// Registers the physics components with their scene-file names and fields.
namespace lurk {

class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace lurk
