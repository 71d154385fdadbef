/*
 * Runs the manager's Pump once at the start of each frame.
 */
#include "engine/net/NetworkSystem.h"

#include "engine/net/NetworkManager.h"

namespace lurk {

void NetworkSystem::OnFrameStart() { _manager.Pump(); }

}  // namespace lurk
