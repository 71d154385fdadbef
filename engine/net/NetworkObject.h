#pragma once
// Marks a scene object as networked: instances pair it by its stable scene id. It belongs to
// one client (the host unless the host hands it over) and carries the NetworkBehaviours of
// its object and children. The NetworkManager that covers its scene spawns it, also while
// the object is inactive.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/net/NetValue.h"

namespace lurk {

class ComponentRegistry;
class NetworkLayer;
class NetworkManager;

class NetworkObject : public Behaviour {
 public:
  NetworkObject() = default;
  ~NetworkObject() override;

  uint64_t sceneId = 0;  // editor-set; the same on every instance, unique in the scene

  bool IsSpawned() const;
  ClientId OwnerClientId() const;
  bool IsOwner() const;
  // Host only: hands the object to a connected client (or back to the host, id 0).
  bool ChangeOwnership(ClientId owner);
  // Called on every instance when the owner changes.
  std::function<void(ClientId owner)> onOwnerChanged;

  void Awake() override;

 private:
  friend class NetworkManager;
  NetworkLayer* Layer() const;
  std::weak_ptr<NetworkManager*> _manager;
};

// Adds NetworkObject (field "sceneId") to the registry that scene files use.
void RegisterNetworkComponents(ComponentRegistry& registry);

}  // namespace lurk
