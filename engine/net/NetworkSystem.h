#pragma once
// Pumps a network manager at the start of each frame, before the game's updates.
#include "engine/core/EngineSystem.h"

namespace lurk {

class NetworkManager;

class NetworkSystem : public EngineSystem {
 public:
  explicit NetworkSystem(NetworkManager& manager) : _manager(manager) {}
  void OnFrameStart() override;

 private:
  NetworkManager& _manager;
};

}  // namespace lurk
