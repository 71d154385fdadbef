#pragma once
// The death components with their scene-file names, fields and named operations.
namespace lurk {

class ComponentRegistry;
void RegisterDeathComponents(ComponentRegistry& registry);

}  // namespace lurk
