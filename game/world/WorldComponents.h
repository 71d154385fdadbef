#pragma once
// The world's components (doors, drawers, lockers) with their scene-file names and fields, and
// what the state dump says about the doors.
#include <string>

namespace lurk {

class ComponentRegistry;

void RegisterWorldComponents(ComponentRegistry& registry);
// Appends `"doors": [...]` (each hinged door's name, state, angle and lock) to a JSON object
// being written; `json` ends just before the object's closing brace.
void AppendDoorState(std::string& json);

}  // namespace lurk
