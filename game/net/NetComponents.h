#pragma once
// Registers the two-player layer's components with their scene-file names and fields, the
// level hub's two-player fields, and writes the state dump's "network" entry.
#include <string>

namespace lurk {

class ComponentRegistry;
class GenericManager;
template <class T>
class FieldSet;

void RegisterNetComponents(ComponentRegistry& registry);
void AddNetHubFields(FieldSet<GenericManager>& f);
// `, "network": {...}`: the role, whether the other player is there, the second player's id,
// the mode, the run's result, what was refused and the traffic.
void AppendNetworkState(std::string& out);

}  // namespace lurk
