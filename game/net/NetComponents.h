#pragma once
// Registers the two-player link's components (the link object and the watchdog) with their
// scene-file names and fields.
namespace lurk {

class ComponentRegistry;
void RegisterNetComponents(ComponentRegistry& registry);

}  // namespace lurk
