#pragma once
// The networking layer without the scene: a host with remote clients or a client of a host,
// connection approval, network objects paired by stable ids with owners, RPCs and replicated
// variables registered by name, and a scene switch of every connected instance. Everything
// happens inside Pump(), called once per frame on the main thread; every callback runs there.
//
// Rules it enforces (a refused message is dropped and counted in Stats()):
// - client RPCs go from the host to clients, server RPCs from clients to the host; a client
//   RPC to everyone also runs on the host, a server RPC issued by the host runs on it;
// - only approved clients may send anything but their connection request;
// - host-only variables are written by the host alone; a variable writable by everyone and
//   written by a client reaches the host, which passes it on to the other clients;
// - approval admits at most `maxRemoteClients`, counting those still being approved, and
//   refuses a connection payload other than `requiredPayload` when one is set;
// - the transport holds few more peers than that, and a peer that does not ask to connect
//   soon is dropped.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/net/NetChannel.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetStats.h"
#include "engine/net/NetValue.h"
#include "engine/net/Transport.h"

namespace lurk {

inline constexpr ClientId HOST_CLIENT_ID = 0;

struct ConnectionRequest {
  ClientId clientId = 0;
  NetBytes payload;
};
// Answers an approval request; may be called later than the approval callback returns.
using ApprovalResponder = std::function<void(bool approved)>;
using ApprovalCallback = std::function<void(const ConnectionRequest&, ApprovalResponder)>;

enum class RpcKind : uint8_t { Client, Server };
enum class NetWritePermission : uint8_t { Everyone, HostOnly };

struct NetVariableSettings {
  NetWritePermission write = NetWritePermission::Everyone;
  NetChannel channel = NetChannel::Reliable;
};

class NetworkLayer;

// A replicated variable as the layer sees it. Bound to a layer, it is a member of a network
// object there; it unbinds itself when destroyed, and the layer detaches it when the object
// is unregistered or the layer goes away.
class NetVariableSlot {
 public:
  NetVariableSlot() = default;
  NetVariableSlot(const NetVariableSlot&) = delete;
  NetVariableSlot& operator=(const NetVariableSlot&) = delete;
  virtual ~NetVariableSlot() { Unbind(); }

  virtual NetValueType Type() const = 0;
  virtual NetVariableSettings Settings() const = 0;
  virtual NetValue Current() const = 0;
  // Stores a value that was accepted (locally or from the network) and notifies.
  virtual void Apply(const NetValue& value) = 0;

  bool Bind(NetworkLayer& layer, uint64_t object, std::string name, std::string& error);
  void Unbind();

 protected:
  // Through the layer when bound, else applied at once. False when refused.
  bool Write(const NetValue& value);

 private:
  friend class NetworkLayer;
  NetworkLayer* _layer = nullptr;
  uint64_t _object = 0;
  std::string _name;
};

struct RpcContext {
  ClientId sender = HOST_CLIENT_ID;
};
using RpcBody = std::function<void(const RpcContext&, const std::vector<NetValue>&)>;

struct NetworkLayerOptions {
  size_t maxRemoteClients = 8;
  std::optional<NetBytes> requiredPayload;
  // A transport peer that has not asked to connect by then is dropped: an honest client asks
  // in its first packet, so silent peers cannot hold the host's transport slots.
  int requestTimeoutMs = 2000;
  int approvalTimeoutMs = 10000;  // a client that is neither approved nor refused by then is dropped
};

// Transport slots beyond maxRemoteClients, for peers still in their handshake.
inline constexpr int SPARE_TRANSPORT_PEERS = 3;

class NetworkLayer {
 public:
  explicit NetworkLayer(std::unique_ptr<Transport> transport, NetworkLayerOptions options = {});
  ~NetworkLayer();
  NetworkLayer(const NetworkLayer&) = delete;
  NetworkLayer& operator=(const NetworkLayer&) = delete;

  NetworkLayerOptions& options() { return _options; }
  void SetConnectionPayload(NetBytes payload) { _payload = std::move(payload); }
  // Without a callback every request within the limits is approved.
  void SetApprovalCallback(ApprovalCallback callback) { _approval = std::move(callback); }

  // Host: a remote client was approved or left. Client: this instance was approved, or its
  // connection ended (refused, lost or closed by the host).
  std::function<void(ClientId)> onClientConnected;
  std::function<void(ClientId)> onClientDisconnected;
  std::function<void(const std::string& address, uint16_t port)> onPublicEndpoint;
  std::function<void(const std::string& scene)> onSceneSwitch;
  std::function<void(const std::string& reason)> onTransportFailure;

  bool StartHost(const TransportConfig& config, std::string& error);
  bool StartClient(const TransportConfig& config, std::string& error);
  void Shutdown();
  void Pump();

  bool IsHost() const { return _role == Role::Host; }
  bool IsServer() const { return _role == Role::Host; }
  bool IsClient() const { return _role == Role::Client; }
  bool IsListening() const { return _role != Role::None; }
  // Client: approved by the host.
  bool IsConnectedClient() const { return _role == Role::Client && _clientState == ClientState::Approved; }
  ClientId LocalClientId() const { return _localId; }
  // Host: itself (0) and every approved client. Client: the host and itself once approved.
  std::vector<ClientId> ConnectedClients() const;
  const NetStats& Stats() const { return _stats; }
  Transport& transport() { return *_transport; }

  // Network objects, paired across instances by the same stable id.
  bool RegisterObject(uint64_t id, std::function<void(ClientId owner)> onOwnerChanged, std::string& error);
  void UnregisterObject(uint64_t id);
  bool HasObject(uint64_t id) const { return _objects.count(id) != 0; }
  ClientId OwnerOf(uint64_t id) const;
  bool IsOwner(uint64_t id) const { return OwnerOf(id) == _localId; }
  // Host only; a client that leaves gives its objects back to the host.
  bool ChangeOwnership(uint64_t id, ClientId owner);

  // Members (RPCs and variables) of an object, named "Component.Member".
  static uint32_t MemberId(std::string_view name);
  bool RegisterRpc(uint64_t object, std::string_view name, RpcKind kind, NetChannel channel,
                   std::vector<NetValueType> signature, RpcBody body, std::string& error);
  // Use NetVariableSlot::Bind, which keeps both sides in step.
  bool RegisterVariable(uint64_t object, std::string_view name, NetVariableSlot* slot, std::string& error);
  void UnregisterMember(uint64_t object, std::string_view name);

  // Host only. `target` empty: every client and the host itself; otherwise that client
  // (the host's own id runs it locally). False when refused or not listening.
  bool SendClientRpc(uint64_t object, std::string_view name, std::vector<NetValue> args,
                     std::optional<ClientId> target = std::nullopt);
  // Client: to the host. Host: runs locally.
  bool SendServerRpc(uint64_t object, std::string_view name, std::vector<NetValue> args);
  // Offline every write is applied locally. False when this instance may not write it.
  bool WriteVariable(uint64_t object, std::string_view name, const NetValue& value);
  // Host only: every connected instance, this one included, switches to the scene.
  bool SwitchScene(const std::string& scene);

 private:
  enum class Role { None, Host, Client };
  enum class ClientState { AwaitingRequest, Approving, Approved };
  struct Remote {
    PeerId peer = 0;
    ClientId id = 0;
    ClientState state = ClientState::AwaitingRequest;
    std::chrono::steady_clock::time_point since;
  };
  struct Member {
    std::string name;
    bool isRpc = true;
    RpcKind kind = RpcKind::Client;
    NetChannel channel = NetChannel::Reliable;
    std::vector<NetValueType> signature;
    RpcBody body;
    NetVariableSlot* variable = nullptr;
  };
  struct ObjectEntry {
    ClientId owner = HOST_CLIENT_ID;
    std::function<void(ClientId)> onOwnerChanged;
    std::unordered_map<uint32_t, Member> members;
  };
  Member* FindMember(uint64_t object, uint32_t member);
  // The target of an incoming RPC or variable write, or null with the refusal counted.
  Member* IncomingRpc(const NetMessage& m, RpcKind expected);
  Member* IncomingVariable(const NetMessage& m);
  bool AddMember(uint64_t object, Member member, std::string& error);
  void SendTo(PeerId peer, NetChannel channel, const NetMessage& m);
  void SendToApproved(NetChannel channel, const NetMessage& m, PeerId except = 0);
  void HandleEvent(const TransportEvent& e);
  void HandleAtHost(Remote& from, const TransportEvent& e);
  void HandleAtClient(const TransportEvent& e);
  void Decide(PeerId peer, ClientId id, bool approved);
  void Refuse(Remote& r, uint8_t reason);
  void SendSnapshot(PeerId peer);
  static void RunRpc(const Member& m, const std::vector<NetValue>& args, ClientId sender);
  void DropRemote(PeerId peer);
  void DetachVariables(uint64_t object);
  void EndClient();
  static bool Matches(const std::vector<NetValueType>& signature, const std::vector<NetValue>& args);

  std::unique_ptr<Transport> _transport;
  NetworkLayerOptions _options;
  NetBytes _payload;
  ApprovalCallback _approval;
  Role _role = Role::None;
  ClientState _clientState = ClientState::AwaitingRequest;
  ClientId _localId = HOST_CLIENT_ID;
  ClientId _nextClientId = 1;
  std::unordered_map<PeerId, Remote> _remotes;
  PeerId _hostPeer = 0;
  std::unordered_map<uint64_t, ObjectEntry> _objects;
  NetStats _stats;
  std::vector<TransportEvent> _events;
  std::vector<uint8_t> _out;
  std::shared_ptr<NetworkLayer*> _self;  // lets late approval answers find out we are gone
};

}  // namespace lurk
