#pragma once
// Base of components that declare RPCs and replicated variables. Declarations are made in
// the constructor, so they hold for an object that has never been active:
//
//   class Door : public NetworkBehaviour {
//    public:
//     Door() : NetworkBehaviour("Door") {
//       DeclareClientRpc("SetInteractableRPC", NetChannel::ReliableSequenced, &Door::SetInteractableRPC);
//       DeclareVariable("isOpen", isOpen);
//     }
//     void SetInteractableRPC(bool value);
//     NetworkVariable<bool> isOpen{{NetWritePermission::HostOnly, NetChannel::Reliable}};
//   };
//   ... SendClientRpc("SetInteractableRPC", true);
//
// An RPC is named by component and method; when an object carries several behaviours of the
// same component name, the second and later are told apart by their order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/net/NetChannel.h"
#include "engine/net/NetValue.h"
#include "engine/net/NetworkLayer.h"

namespace lurk {

class NetworkObject;

class NetworkBehaviour : public Behaviour {
 public:
  explicit NetworkBehaviour(std::string componentName) : _componentName(std::move(componentName)) {}
  ~NetworkBehaviour() override;

  const std::string& componentName() const { return _componentName; }
  // The nearest NetworkObject on this object or its parents.
  NetworkObject* networkObject() const;
  bool IsSpawned() const { return Layer() != nullptr; }
  bool IsHost() const { return Layer() && Layer()->IsHost(); }
  bool IsServer() const { return Layer() && Layer()->IsServer(); }
  bool IsClient() const { return Layer() && Layer()->IsClient(); }
  bool IsOwner() const { return !Layer() || Layer()->IsOwner(_objectId); }
  ClientId OwnerClientId() const { return Layer() ? Layer()->OwnerOf(_objectId) : HOST_CLIENT_ID; }
  // Inside an RPC body: the client that sent it (0 for the host).
  ClientId RpcSender() const { return _rpcSender; }

 protected:
  template <class C, class... A>
  void DeclareClientRpc(const std::string& method, NetChannel channel, void (C::*body)(A...)) {
    Declare<C, A...>(method, RpcKind::Client, channel, body);
  }
  template <class C, class... A>
  void DeclareServerRpc(const std::string& method, NetChannel channel, void (C::*body)(A...)) {
    Declare<C, A...>(method, RpcKind::Server, channel, body);
  }
  void DeclareVariable(const std::string& name, NetVariableSlot& variable) { _variables.push_back({name, &variable}); }

  // Host: to every client and itself. False when refused (for example on a client) or offline.
  template <class... A>
  bool SendClientRpc(const std::string& method, A&&... args) {
    return Send(method, RpcKind::Client, std::nullopt, {ToNetValue(std::forward<A>(args))...});
  }
  // Host: to one client (the host's own id runs it here).
  template <class... A>
  bool SendClientRpcTo(ClientId target, const std::string& method, A&&... args) {
    return Send(method, RpcKind::Client, target, {ToNetValue(std::forward<A>(args))...});
  }
  // Client: to the host. Host: runs here.
  template <class... A>
  bool SendServerRpc(const std::string& method, A&&... args) {
    return Send(method, RpcKind::Server, std::nullopt, {ToNetValue(std::forward<A>(args))...});
  }

 private:
  friend class NetworkManager;
  struct RpcDeclaration {
    std::string method;
    RpcKind kind;
    NetChannel channel;
    std::vector<NetValueType> signature;
    std::function<void(NetworkBehaviour&, const std::vector<NetValue>&)> invoke;
  };
  struct VariableDeclaration {
    std::string name;
    NetVariableSlot* variable;
  };

  template <class C, class... A>
  void Declare(const std::string& method, RpcKind kind, NetChannel channel, void (C::*body)(A...)) {
    static_assert(std::is_base_of_v<NetworkBehaviour, C>);
    static_assert((NetValueKind<A> && ...), "RPC arguments are bool, int32_t, uint8_t, float, std::string, "
                                             "glm::vec2, glm::vec3, NetObjectRef or NetBytes");
    _rpcs.push_back({method, kind, channel, {NetValueTypeOf<std::remove_cvref_t<A>>...},
                     [body](NetworkBehaviour& self, const std::vector<NetValue>& args) {
                       Call(static_cast<C&>(self), body, args, std::index_sequence_for<A...>{});
                     }});
  }
  template <class C, class... A, size_t... I>
  static void Call(C& self, void (C::*body)(A...), const std::vector<NetValue>& args, std::index_sequence<I...>) {
    (self.*body)(std::get<std::remove_cvref_t<A>>(args[I])...);
  }

  static NetValue ToNetValue(const char* s) { return std::string(s); }
  template <class T>
  static NetValue ToNetValue(T&& v) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, double>)
      return float(v);  // a plain literal such as 0.5
    else
      return NetValue(std::forward<T>(v));
  }

  bool Send(const std::string& method, RpcKind kind, std::optional<ClientId> target, std::vector<NetValue> args);
  // Registers the declarations with the layer as members of `objectId`, named `prefix.name`.
  // `layer` reads null once the layer is gone.
  void Spawn(std::weak_ptr<NetworkLayer*> layer, uint64_t objectId, std::string prefix);
  NetworkLayer* Layer() const {
    auto l = _layer.lock();
    return l ? *l : nullptr;
  }

  std::string _componentName;
  std::vector<RpcDeclaration> _rpcs;
  std::vector<VariableDeclaration> _variables;
  std::weak_ptr<NetworkLayer*> _layer;
  uint64_t _objectId = 0;
  std::string _prefix;
  ClientId _rpcSender = HOST_CLIENT_ID;
};

}  // namespace lurk
