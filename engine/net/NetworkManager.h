#pragma once
// The scene's face of the networking layer: starts and stops a host or a client over the
// ENet transport, approves connections, spawns the network objects of its scenes (also the
// inactive ones) and pumps everything once per frame through its engine system, so every
// callback runs on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/NetworkLayer.h"
#include "engine/net/NetworkSystem.h"

namespace lurk {

class Engine;
class NetworkObject;
class Scene;

class NetworkManager {
 public:
  // Covers `scope`, or the active and persistent scenes of the engine when null. Joins the
  // current engine's frame when there is one.
  explicit NetworkManager(Scene* scope = nullptr, NetworkLayerOptions options = {});
  ~NetworkManager();
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;

  // The first manager alive in the process, or null.
  static NetworkManager* Singleton();

  bool StartHost(const TransportConfig& config, std::string& error);
  bool StartClient(const TransportConfig& config, std::string& error);
  void StopHost() { Shutdown(); }
  void StopClient() { Shutdown(); }
  void Shutdown() { _layer.Shutdown(); }

  bool IsHost() const { return _layer.IsHost(); }
  bool IsServer() const { return _layer.IsServer(); }
  bool IsClient() const { return _layer.IsClient(); }
  bool IsListening() const { return _layer.IsListening(); }
  ClientId LocalClientId() const { return _layer.LocalClientId(); }
  std::vector<ClientId> ConnectedClients() const { return _layer.ConnectedClients(); }

  void SetConnectionPayload(NetBytes payload) { _layer.SetConnectionPayload(std::move(payload)); }
  void SetApprovalCallback(ApprovalCallback callback) { _layer.SetApprovalCallback(std::move(callback)); }
  std::function<void(ClientId)> OnClientConnected;
  std::function<void(ClientId)> OnClientDisconnected;
  // The relay's report of this host's public endpoint.
  std::function<void(const std::string& address, uint16_t port)> OnPublicEndpoint;
  // The host's relay refused it (for example when full); the host keeps running.
  std::function<void(const std::string& reason)> OnTransportFailure;

  // Host only: every connected instance, this one included, loads the scene by name. Only
  // a scene of the build's list can be named: a name from the other side is never a path.
  bool SwitchScene(const std::string& name);
  // How an instance loads the scene it is told to switch to; an async load by default.
  std::function<void(const std::string& name)> sceneLoader;

  // Spawns new network objects, then sends and receives (the engine system calls it); what
  // the layer refused meanwhile is logged at a bounded rate.
  void Pump();
  // Objects of covered scenes are spawned by the next Pump; an object added at run time
  // spawns itself when it wakes.
  void Spawn(NetworkObject& object);
  // Whether this manager covers objects of `scene`.
  bool Covers(const Scene& scene) const;

  NetworkLayer& layer() { return _layer; }
  const NetStats& Stats() const { return _layer.Stats(); }

 private:
  struct SceneMark {
    const Scene* scene = nullptr;
    size_t objectCount = 0;
  };
  friend class NetworkObject;
  void ScanScenes();
  void Forget(NetworkObject& object);

  NetworkLayer _layer;
  Scene* _scope;
  NetworkSystem _system;
  Engine* _engine = nullptr;
  std::unordered_map<uint64_t, NetworkObject*> _spawned;
  std::vector<SceneMark> _marks;
  std::shared_ptr<NetworkManager*> _self;        // read by network objects
  std::shared_ptr<NetworkLayer*> _layerToken;    // read by network behaviours
};

}  // namespace lurk
