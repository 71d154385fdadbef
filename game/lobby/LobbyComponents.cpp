#include "game/lobby/LobbyComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/lobby/DynamoDatabase.h"

namespace lurk {

void RegisterLobbyComponents(ComponentRegistry& registry) { registry.Add<DynamoDatabase>("DynamoDatabase"); }

}  // namespace lurk
