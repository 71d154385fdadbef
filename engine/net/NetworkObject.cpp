/*
 * Answers ownership questions for a networked object by forwarding them to the layer of the
 * manager that spawned it. The link is a weak token: it is empty before spawning and after Forget,
 * and expired or null once the manager is gone, and each of these cases reads as not spawned.
 */
#include "engine/net/NetworkObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkManager.h"

namespace lurk {

NetworkObject::~NetworkObject() {
  if (auto m = _manager.lock(); m && *m) (*m)->Forget(*this);
}

void NetworkObject::Awake() {
  // Objects added while the game runs; those loaded with a scene are found by the scan.
  NetworkManager* m = NetworkManager::Singleton();
  if (m && !IsSpawned() && m->Covers(gameObject().scene())) m->Spawn(*this);
}

NetworkLayer* NetworkObject::Layer() const {
  auto m = _manager.lock();
  return m && *m ? &(*m)->layer() : nullptr;
}

bool NetworkObject::IsSpawned() const { return Layer() != nullptr; }

ClientId NetworkObject::OwnerClientId() const {
  NetworkLayer* l = Layer();
  return l ? l->OwnerOf(sceneId) : HOST_CLIENT_ID;
}

bool NetworkObject::IsOwner() const {
  NetworkLayer* l = Layer();
  // Without a layer the local instance counts as owner, so code guarded by ownership also runs
  // offline.
  return !l || l->IsOwner(sceneId);
}

bool NetworkObject::ChangeOwnership(ClientId owner) {
  NetworkLayer* l = Layer();
  return l && l->ChangeOwnership(sceneId, owner);
}

void RegisterNetworkComponents(ComponentRegistry& registry) {
  registry.Add<NetworkObject>("NetworkObject", [](FieldSet<NetworkObject>& f) { f.Field("sceneId", &NetworkObject::sceneId); });
}

}  // namespace lurk
