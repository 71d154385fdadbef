#pragma once
// Registers the matchmaking components (the lobby wrapper) with their scene-file names.
namespace lurk {

class ComponentRegistry;
void RegisterLobbyComponents(ComponentRegistry& registry);

}  // namespace lurk
