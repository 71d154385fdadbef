#pragma once
// Registers the level components (LevelBuilder, FreeCamera, TagID) with their scene fields.
#include <string>

namespace lurk {

class ComponentRegistry;

void RegisterLevelsComponents(ComponentRegistry& registry);
// The state dump's "hospital" part: the hiding places this run kept, the card's progress and the
// power; null outside the hospital.
void AppendHospitalState(std::string& json);

}  // namespace lurk
