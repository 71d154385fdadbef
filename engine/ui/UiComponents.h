#pragma once
// Registers every UI component type (the data model and the controls) for scene files.

namespace lurk {

class ComponentRegistry;
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace lurk
