#pragma once
// The farm's components, whatever their subsystem: the storm, the cold and the walkable area,
// the padlock, the fuel cap and the bell, the hand, inventory and jerrycan, the death and the
// monster with its tension cycle. Registered after the bases they derive from.
#include <string>

namespace lurk {

class ComponentRegistry;

void RegisterFarmComponents(ComponentRegistry& registry);
// The farm run's facts for the state dump: where the key lies, the padlock's code, the fuel
// poured, the storm and the cold ("farm": null outside the farm).
void AppendFarmState(std::string& json);

}  // namespace lurk
