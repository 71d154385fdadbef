/*
 * Turns the declarations a component gathered in its constructor into registrations with the
 * layer, and sends its outgoing RPCs. Spawn stores the layer token, object id and name prefix;
 * until then Send has no layer and returns false. Send finds the declaration by method and kind,
 * adapts the arguments, and passes them on under the same prefixed name that Spawn registered.
 */
#include "engine/net/NetworkBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkObject.h"

namespace lurk {

namespace {

// Callers may pass a plain int where the method takes a byte, or the other way round.
bool Coerce(std::vector<NetValue>& args, const std::vector<NetValueType>& signature) {
  if (args.size() != signature.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (TypeOf(args[i]) == signature[i]) continue;
    if (signature[i] == NetValueType::Byte && TypeOf(args[i]) == NetValueType::Int) {
      int32_t v = std::get<int32_t>(args[i]);
      // An int outside the byte range is refused rather than wrapped: 300 would otherwise arrive
      // as 44.
      if (v < 0 || v > 255) return false;
      args[i] = uint8_t(v);
    } else if (signature[i] == NetValueType::Int && TypeOf(args[i]) == NetValueType::Byte) {
      args[i] = int32_t(std::get<uint8_t>(args[i]));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

NetworkBehaviour::~NetworkBehaviour() = default;

NetworkObject* NetworkBehaviour::networkObject() const { return gameObject().GetComponentInParent<NetworkObject>(); }

bool NetworkBehaviour::Send(const std::string& method, RpcKind kind, std::optional<ClientId> target,
                            std::vector<NetValue> args) {
  NetworkLayer* layer = Layer();
  if (!layer) return false;
  for (const RpcDeclaration& d : _rpcs) {
    if (d.method != method || d.kind != kind) continue;
    if (!Coerce(args, d.signature)) {
      Log::Error(_prefix + "." + method + ": arguments do not match the declaration");
      return false;
    }
    std::string name = _prefix + "." + method;
    return kind == RpcKind::Client ? layer->SendClientRpc(_objectId, name, std::move(args), target)
                                   : layer->SendServerRpc(_objectId, name, std::move(args));
  }
  Log::Error(_prefix + "." + method + " is not a declared " + (kind == RpcKind::Client ? "client" : "server") + " RPC");
  return false;
}

void NetworkBehaviour::Spawn(std::weak_ptr<NetworkLayer*> token, uint64_t objectId, std::string prefix) {
  // The token must still be live here; it is dereferenced without a test.
  NetworkLayer& layer = **token.lock();
  _layer = std::move(token);
  _objectId = objectId;
  _prefix = std::move(prefix);
  std::string error;
  for (const RpcDeclaration& d : _rpcs) {
    auto invoke = d.invoke;
    Handle<NetworkBehaviour> self(this);
    auto body = [self, invoke](const RpcContext& ctx, const std::vector<NetValue>& args) {
      NetworkBehaviour* b = self.Get();
      if (!b) return;
      // An RPC body may run another RPC on this component, so the outer sender is kept and put
      // back afterwards.
      ClientId outer = b->_rpcSender;
      b->_rpcSender = ctx.sender;
      invoke(*b, args);
      // The handle is read again because the body may have destroyed the component.
      if ((b = self.Get())) b->_rpcSender = outer;
    };
    if (!layer.RegisterRpc(objectId, _prefix + "." + d.method, d.kind, d.channel, d.signature, body, error))
      Log::Error(error);
  }
  // A variable that fails to bind stays unbound, so later writes to it change only the local
  // value.
  for (const VariableDeclaration& v : _variables)
    if (!v.variable->Bind(layer, objectId, _prefix + "." + v.name, error)) Log::Error(error);
}

}  // namespace lurk
