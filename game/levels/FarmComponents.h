#pragma once
// The farm's components, whatever their subsystem: the storm, the cold and the walkable area,
// the padlock, the fuel cap and the bell, the hand, inventory and jerrycan, the death and the
// monster with its tension cycle. Registered after the bases they derive from.
namespace lurk {

class ComponentRegistry;

void RegisterFarmComponents(ComponentRegistry& registry);

}  // namespace lurk
