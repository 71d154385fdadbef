#pragma once
// Registers Terrain with its scene fields (see Terrain.h).
namespace lurk {

class ComponentRegistry;

void RegisterTerrainComponents(ComponentRegistry& registry);

}  // namespace lurk
