/*
 * Runs a session as host or client over a transport, and routes RPCs, variable writes, ownership
 * and scene switches to registered objects. Incoming traffic is handled inside Pump, which passes
 * events to the host or client handler and, on the host, enforces the connection time limits. A
 * joining peer moves from awaiting its request through approving to approved, and only then gets a
 * snapshot and takes part in broadcasts. Objects must be registered before their members, and both
 * sides must use the same object ids and member names, because messages carry the id and a hash of
 * the name. Registrations outlive a session; owners and remote peers do not.
 */
#include "engine/net/NetworkLayer.h"

#include <algorithm>

namespace lurk {

namespace {

using Clock = std::chrono::steady_clock;

NetMessage Rpc(NetMessageId id, uint64_t object, uint32_t member, std::vector<NetValue> args) {
  NetMessage m;
  m.id = id;
  m.object = object;
  m.member = member;
  m.values = std::move(args);
  return m;
}

NetMessage VariableWrite(uint64_t object, uint32_t member, const NetValue& value) {
  NetMessage m;
  m.id = NetMessageId::VariableWrite;
  m.object = object;
  m.member = member;
  // Both receiving handlers read the front value, so a write carries exactly one.
  m.values = {value};
  return m;
}

NetMessage OwnerChanged(uint64_t object, ClientId owner) {
  NetMessage m;
  m.id = NetMessageId::OwnerChanged;
  m.object = object;
  // The owner travels in the same field that carries the new client's id in an acceptance.
  m.client = owner;
  return m;
}

}  // namespace

// Leaves any earlier registration first, so a slot belongs to one layer and name at a time. On
// failure the slot stays unbound, and error says why.
bool NetVariableSlot::Bind(NetworkLayer& layer, uint64_t object, std::string name, std::string& error) {
  Unbind();
  if (!layer.RegisterVariable(object, name, this, error)) return false;
  _layer = &layer;
  _object = object;
  _name = std::move(name);
  return true;
}

void NetVariableSlot::Unbind() {
  // Needs the object and name that Bind stored. A slot the layer has already detached has a null
  // pointer and skips this.
  if (_layer) _layer->UnregisterMember(_object, _name);
  _layer = nullptr;
}

bool NetVariableSlot::Write(const NetValue& value) {
  // Without a layer the value is simply applied and the write succeeds, so variables work before
  // binding and after detaching.
  if (!_layer) {
    Apply(value);
    return true;
  }
  return _layer->WriteVariable(_object, _name, value);
}

NetworkLayer::NetworkLayer(std::unique_ptr<Transport> transport, NetworkLayerOptions options)
    : _transport(std::move(transport)), _options(std::move(options)),
      _self(std::make_shared<NetworkLayer*>(this)) {}

// The shared pointer is cleared first, so a behaviour or a late approval answer that still holds
// the token reads null. The variables, which hold a plain pointer, are detached last.
NetworkLayer::~NetworkLayer() {
  *_self = nullptr;
  Shutdown();
  for (auto& [id, _] : _objects) DetachVariables(id);
}

void NetworkLayer::DetachVariables(uint64_t object) {
  auto o = _objects.find(object);
  if (o == _objects.end()) return;
  // Clears the slots' pointers directly instead of calling Unbind, which would erase from the map
  // being walked.
  for (auto& [_, m] : o->second.members)
    if (m.variable) m.variable->_layer = nullptr;
}

uint32_t NetworkLayer::MemberId(std::string_view name) {
  uint32_t h = 2166136261u;  // FNV-1a: stable across builds and platforms
  for (char c : name) {
    // The cast keeps ids equal across platforms: where char is signed, a byte above 127 would
    // otherwise extend into the upper bits. For example, "a" hashes to 0xE40C292C everywhere.
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  return h;
}

bool NetworkLayer::StartHost(const TransportConfig& config, std::string& error) {
  if (IsListening()) {
    error = "the networking layer is already running";
    return false;
  }
  TransportConfig few = config;
  // The spare places let a peer beyond the client limit connect long enough to be told the host is
  // full. With a limit of 4, 2 spares and a configured 16, the transport gets 6.
  few.maxPeers = int(std::min<size_t>(size_t(config.maxPeers), _options.maxRemoteClients + SPARE_TRANSPORT_PEERS));
  if (!_transport->StartServer(few, error)) return false;
  _role = Role::Host;
  _localId = HOST_CLIENT_ID;
  // The host holds id 0, so remote ids start at 1. They only count up during a session, so a
  // client that leaves does not pass its id to the next.
  _nextClientId = 1;
  return true;
}

bool NetworkLayer::StartClient(const TransportConfig& config, std::string& error) {
  if (IsListening()) {
    error = "the networking layer is already running";
    return false;
  }
  if (!_transport->StartClient(config, error)) return false;
  _role = Role::Client;
  _clientState = ClientState::AwaitingRequest;
  // The client goes by the host's id until the acceptance brings its own.
  _localId = HOST_CLIENT_ID;
  _hostPeer = 0;
  return true;
}

void NetworkLayer::Shutdown() {
  // A second call does nothing, which lets the destructor call this whatever the state.
  if (_role == Role::None) return;
  _transport->Stop();
  _remotes.clear();
  _role = Role::None;
  _localId = HOST_CLIENT_ID;
  _hostPeer = 0;
  // Objects and members stay registered for a later session. Owners go back to the host without
  // onOwnerChanged being called.
  for (auto& [_, o] : _objects) o.owner = HOST_CLIENT_ID;
}

std::vector<ClientId> NetworkLayer::ConnectedClients() const {
  std::vector<ClientId> ids;
  if (_role == Role::Host) {
    ids.push_back(HOST_CLIENT_ID);
    for (const auto& [_, r] : _remotes)
      if (r.state == ClientState::Approved) ids.push_back(r.id);
    std::sort(ids.begin(), ids.end());
  } else if (IsConnectedClient()) {
    // A client is not told about other clients, so it can list only the host and itself.
    ids = {HOST_CLIENT_ID, _localId};
  }
  return ids;
}

void NetworkLayer::Pump() {
  if (_role == Role::None) return;
  _events.clear();
  _transport->Poll(_events);
  std::vector<TransportEvent> events;
  events.swap(_events);  // callbacks may shut the layer down or start it again
  for (const TransportEvent& e : events) {
    // A callback may have shut the layer down, and the rest of the batch is then discarded.
    if (_role == Role::None) break;
    HandleEvent(e);
  }
  if (_role == Role::Host) {
    auto limit = std::chrono::milliseconds(_options.approvalTimeoutMs);
    auto requestLimit = std::chrono::milliseconds(_options.requestTimeoutMs);
    // Both limits count from the moment of connection, since the start time is not reset when the
    // request arrives. With an approval limit of 10 seconds, a peer that asked after 3 has 7 left
    // for the decision.
    Clock::time_point now = Clock::now();
    // Peers are collected first and removed afterwards, because erasing from the map inside the
    // loop would break the iteration.
    std::vector<PeerId> late, silent;
    for (auto& [peer, r] : _remotes) {
      if (r.state == ClientState::AwaitingRequest && now - r.since > requestLimit) {
        silent.push_back(peer);
      } else if (r.state != ClientState::Approved && now - r.since > limit) {
        late.push_back(peer);
      }
    }
    for (PeerId peer : silent) {
      ++_stats.silentDropped;
      // A peer that sent no request gets no refusal message; it is just dropped.
      _transport->DropPeer(peer);
      _remotes.erase(peer);
    }
    for (PeerId peer : late) {
      ++_stats.approvalsRefused;
      Refuse(_remotes[peer], uint8_t(NetRefusal::Denied));
    }
  }
}

void NetworkLayer::HandleEvent(const TransportEvent& e) {
  using Kind = TransportEvent::Kind;
  switch (e.kind) {
    case Kind::PublicEndpoint:
      if (onPublicEndpoint) onPublicEndpoint(e.address, e.port);
      return;
    case Kind::Failed:
      // For a client a transport failure ends the session like a disconnect. Otherwise it is only
      // reported, and the role stays as it was.
      if (_role == Role::Client) return EndClient();
      if (onTransportFailure) onTransportFailure(e.address);
      return;
    case Kind::Connected:
      if (_role == Role::Host) {
        Remote r;
        // The new peer starts out unapproved and gets its client id now, though the id is
        // announced only on acceptance.
        r.peer = e.peer;
        r.id = _nextClientId++;
        r.since = Clock::now();
        _remotes[e.peer] = r;
      } else {
        // The host's peer is remembered because data from any other peer is ignored. The request
        // must go out at once, as the host drops peers that stay silent too long.
        _hostPeer = e.peer;
        NetMessage m;
        m.id = NetMessageId::ConnectRequest;
        m.payload = _payload;
        SendTo(e.peer, NetChannel::Reliable, m);
        _clientState = ClientState::Approving;
      }
      return;
    case Kind::Disconnected:
      if (_role == Role::Host) return DropRemote(e.peer);
      return EndClient();
    case Kind::Data:
      ++_stats.messagesReceived;
      _stats.bytesReceived += e.data.size();
      if (_role == Role::Host) {
        // Data may still arrive from a peer already refused or dropped. It counts as received but
        // goes no further.
        auto it = _remotes.find(e.peer);
        if (it != _remotes.end()) HandleAtHost(it->second, e);
      } else if (e.peer == _hostPeer) {
        HandleAtClient(e);
      }
      return;
  }
}

void NetworkLayer::HandleAtHost(Remote& from, const TransportEvent& e) {
  std::optional<NetMessage> m = DecodeNetMessage(e.data);
  if (!m) {
    ++_stats.malformed;
    return;
  }
  if (m->id == NetMessageId::ConnectRequest) {
    // One request per connection: a repeat while approval is pending or after it is refused,
    // without ending the connection.
    if (from.state != ClientState::AwaitingRequest) {
      ++_stats.refused;
      return;
    }
    // Peers awaiting a decision hold a place too, otherwise several pending approvals could
    // together exceed the limit. The asking peer is not yet counted. With a limit of 4, three
    // approved and one pending make a newcomer find it full.
    size_t taken = 0;
    for (const auto& [_, r] : _remotes)
      if (r.state != ClientState::AwaitingRequest) ++taken;
    // Checked before the free places, so a client with the wrong payload learns that even when the
    // host is full.
    if (_options.requiredPayload && m->payload != *_options.requiredPayload) {
      ++_stats.approvalsRefused;
      return Refuse(from, uint8_t(NetRefusal::WrongVersion));
    }
    if (taken >= _options.maxRemoteClients) {
      ++_stats.approvalsRefused;
      return Refuse(from, uint8_t(NetRefusal::Full));
    }
    // Must be set before Decide can run, since Decide ignores peers in any other state.
    from.state = ClientState::Approving;
    if (!_approval) return Decide(from.peer, from.id, true);
    std::weak_ptr<NetworkLayer*> self = _self;
    PeerId peer = from.peer;
    ClientId id = from.id;
    ConnectionRequest request{id, m->payload};
    // The answer may come during this call or much later. It therefore captures the ids and the
    // weak token, not the remote or the layer, either of which may be gone by then.
    _approval(request, [self, peer, id](bool approved) {
      if (auto layer = self.lock(); layer && *layer) (*layer)->Decide(peer, id, approved);
    });
    return;
  }
  // Until approval, a connect request is the only message the host acts on.
  if (from.state != ClientState::Approved) {
    ++_stats.refused;
    return;
  }
  switch (m->id) {
    case NetMessageId::ServerRpc:
      if (Member* member = IncomingRpc(*m, RpcKind::Server)) RunRpc(*member, m->values, from.id);
      return;
    case NetMessageId::VariableWrite: {
      Member* member = IncomingVariable(*m);
      if (!member) return;
      NetVariableSettings settings = member->variable->Settings();
      // A client may write only variables open to everyone; owning the object makes no difference
      // here.
      if (settings.write != NetWritePermission::Everyone) {
        ++_stats.refused;
        return;
      }
      if (TypeOf(m->values.front()) != member->variable->Type()) {
        ++_stats.wrongArguments;
        return;
      }
      NetVariableSlot* slot = member->variable;
      slot->Apply(m->values.front());
      // Passed on unchanged to the other approved clients. The sender is left out because it
      // applied the value before sending it.
      SendToApproved(settings.channel, *m, from.peer);
      return;
    }
    default:
      ++_stats.refused;  // only the host sends these
      return;
  }
}

void NetworkLayer::HandleAtClient(const TransportEvent& e) {
  std::optional<NetMessage> m = DecodeNetMessage(e.data);
  if (!m) {
    ++_stats.malformed;
    return;
  }
  switch (m->id) {
    case NetMessageId::ConnectAccepted:
      // Accepted only once, while a request is pending, and not with the host's own id, which
      // would make this client look like the host.
      if (_clientState != ClientState::Approving || m->client == HOST_CLIENT_ID) {
        ++_stats.refused;
        return;
      }
      _clientState = ClientState::Approved;
      _localId = m->client;
      if (onClientConnected) onClientConnected(_localId);
      return;
    case NetMessageId::ConnectRefused:
      return EndClient();
    case NetMessageId::ClientRpc:
      if (Member* member = IncomingRpc(*m, RpcKind::Client)) RunRpc(*member, m->values, HOST_CLIENT_ID);
      return;
    case NetMessageId::VariableWrite: {
      Member* member = IncomingVariable(*m);
      if (!member) return;
      if (TypeOf(m->values.front()) != member->variable->Type()) {
        ++_stats.wrongArguments;
        return;
      }
      // Applied straight to the slot, not through WriteVariable, so the write permission is not
      // consulted and nothing is echoed to the host.
      member->variable->Apply(m->values.front());
      return;
    }
    case NetMessageId::OwnerChanged: {
      auto it = _objects.find(m->object);
      if (it == _objects.end()) {
        ++_stats.unknownTarget;
        return;
      }
      it->second.owner = m->client;
      // The callback is copied before the call, so it survives if it unregisters its own object.
      if (auto notify = it->second.onOwnerChanged) notify(m->client);
      return;
    }
    case NetMessageId::SceneSwitch:
      if (onSceneSwitch) onSceneSwitch(m->text);
      return;
    default:
      ++_stats.refused;  // only clients send these
      return;
  }
}

void NetworkLayer::Decide(PeerId peer, ClientId id, bool approved) {
  // Drops answers that come twice, after a timeout or after the peer left. The client id is
  // compared as well, because the transport may have given the same peer id to a newer connection.
  auto it = _remotes.find(peer);
  if (_role != Role::Host || it == _remotes.end() || it->second.id != id ||
      it->second.state != ClientState::Approving)
    return;
  Remote& r = it->second;
  if (!approved) {
    ++_stats.approvalsRefused;
    return Refuse(r, uint8_t(NetRefusal::Denied));
  }
  // Approved before anything is sent, so that broadcasts from the callback below reach the
  // newcomer. The acceptance and the snapshot are sent before that callback runs.
  r.state = ClientState::Approved;
  NetMessage m;
  m.id = NetMessageId::ConnectAccepted;
  m.client = r.id;
  SendTo(peer, NetChannel::Reliable, m);
  SendSnapshot(peer);
  if (onClientConnected) onClientConnected(id);
}

void NetworkLayer::Refuse(Remote& r, uint8_t reason) {
  NetMessage m;
  m.id = NetMessageId::ConnectRefused;
  m.refusal = NetRefusal(reason);
  // The reason has to be sent before the disconnect. The reference r points into the map, so
  // callers must not use it after this returns.
  SendTo(r.peer, NetChannel::Reliable, m);
  _transport->DisconnectPeer(r.peer);
  _remotes.erase(r.peer);
}

void NetworkLayer::SendSnapshot(PeerId peer) {
  for (const auto& [id, o] : _objects) {
    // Host ownership is not sent, because a client's Shutdown has already set its owners back to
    // the host.
    if (o.owner != HOST_CLIENT_ID) SendTo(peer, NetChannel::Reliable, OwnerChanged(id, o.owner));
    for (const auto& [memberId, member] : o.members) {
      if (member.isRpc) continue;
      // Each value travels on its variable's channel so that no later change can overtake
      // it; unreliable ones go reliably once so the newcomer surely starts from them.
      NetChannel c = member.variable->Settings().channel;
      if (c == NetChannel::Unreliable) c = NetChannel::Reliable;
      SendTo(peer, c, VariableWrite(id, memberId, member.variable->Current()));
    }
  }
}

void NetworkLayer::DropRemote(PeerId peer) {
  auto it = _remotes.find(peer);
  if (it == _remotes.end()) return;
  // Copied and erased first, so the ownership messages below skip the peer that left while its id
  // is still at hand.
  Remote r = it->second;
  _remotes.erase(it);
  // A peer that was not approved was not announced and cannot own objects, so there is nothing to
  // undo.
  if (r.state != ClientState::Approved) return;
  for (auto& [id, o] : _objects) {
    if (o.owner != r.id) continue;
    o.owner = HOST_CLIENT_ID;
    SendToApproved(NetChannel::Reliable, OwnerChanged(id, HOST_CLIENT_ID));
    if (auto notify = o.onOwnerChanged) notify(HOST_CLIENT_ID);
  }
  if (onClientDisconnected) onClientDisconnected(r.id);
}

void NetworkLayer::EndClient() {
  // Read before Shutdown resets it. If the client was not accepted, this is still the host's id.
  // The callback runs last, when the layer is stopped and may be started again.
  ClientId id = _localId;
  Shutdown();
  if (onClientDisconnected) onClientDisconnected(id);
}

void NetworkLayer::SendTo(PeerId peer, NetChannel channel, const NetMessage& m) {
  _out.clear();
  EncodeNetMessage(m, _out);
  _transport->Send(peer, channel, _out);
  ++_stats.messagesSent;
  _stats.bytesSent += _out.size();
}

void NetworkLayer::SendToApproved(NetChannel channel, const NetMessage& m, PeerId except) {
  // Encoded once and sent to each recipient from the same buffer; the counters grow per recipient,
  // so 100 bytes to 3 clients add 300.
  _out.clear();
  EncodeNetMessage(m, _out);
  for (const auto& [peer, r] : _remotes) {
    if (peer == except || r.state != ClientState::Approved) continue;
    _transport->Send(peer, channel, _out);
    ++_stats.messagesSent;
    _stats.bytesSent += _out.size();
  }
}

// The result points into the object's member map and is valid only until that member or its object
// is unregistered.
NetworkLayer::Member* NetworkLayer::FindMember(uint64_t object, uint32_t member) {
  auto o = _objects.find(object);
  if (o == _objects.end()) return nullptr;
  auto m = o->second.members.find(member);
  return m == o->second.members.end() ? nullptr : &m->second;
}

// Lookup, direction and argument types are checked in that order, and the first failure decides
// which counter grows. A client RPC named in a server RPC message counts as refused, not as
// unknown.
NetworkLayer::Member* NetworkLayer::IncomingRpc(const NetMessage& m, RpcKind expected) {
  Member* member = FindMember(m.object, m.member);
  if (!member || !member->isRpc) {
    ++_stats.unknownTarget;
    return nullptr;
  }
  if (member->kind != expected) {
    ++_stats.refused;
    return nullptr;
  }
  if (!Matches(member->signature, m.values)) {
    ++_stats.wrongArguments;
    return nullptr;
  }
  return member;
}

NetworkLayer::Member* NetworkLayer::IncomingVariable(const NetMessage& m) {
  Member* member = FindMember(m.object, m.member);
  // An RPC id in a variable write counts as an unknown target. The value's type is left for the
  // caller to check.
  if (!member || member->isRpc) {
    ++_stats.unknownTarget;
    return nullptr;
  }
  return member;
}

bool NetworkLayer::Matches(const std::vector<NetValueType>& signature, const std::vector<NetValue>& args) {
  // Types must match exactly, with no conversion: an int in place of a byte fails.
  // NetworkBehaviour converts between the two before it sends.
  if (signature.size() != args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i)
    if (TypeOf(args[i]) != signature[i]) return false;
  return true;
}

void NetworkLayer::RunRpc(const Member& m, const std::vector<NetValue>& args, ClientId sender) {
  RpcBody body = m.body;  // the body may unregister its own object
  if (body) body(RpcContext{sender}, args);
}

bool NetworkLayer::RegisterObject(uint64_t id, std::function<void(ClientId)> onOwnerChanged, std::string& error) {
  if (_objects.count(id)) {
    error = "a network object with id " + std::to_string(id) + " is already registered";
    return false;
  }
  _objects[id].onOwnerChanged = std::move(onOwnerChanged);
  return true;
}

void NetworkLayer::UnregisterObject(uint64_t id) {
  // Detached before the erase, so the slots go on as local variables instead of asking the layer
  // for an object it no longer has.
  DetachVariables(id);
  _objects.erase(id);
}

ClientId NetworkLayer::OwnerOf(uint64_t id) const {
  auto it = _objects.find(id);
  return it == _objects.end() ? HOST_CLIENT_ID : it->second.owner;
}

bool NetworkLayer::ChangeOwnership(uint64_t id, ClientId owner) {
  auto it = _objects.find(id);
  if (_role != Role::Host || it == _objects.end()) return false;
  bool known = owner == HOST_CLIENT_ID;
  // The new owner must be the host or an approved client; a client still awaiting approval does
  // not qualify.
  for (const auto& [_, r] : _remotes) known = known || (r.id == owner && r.state == ClientState::Approved);
  if (!known) return false;
  it->second.owner = owner;
  SendToApproved(NetChannel::Reliable, OwnerChanged(id, owner));
  if (auto notify = it->second.onOwnerChanged) notify(owner);
  return true;
}

bool NetworkLayer::AddMember(uint64_t object, Member member, std::string& error) {
  auto o = _objects.find(object);
  if (o == _objects.end()) {
    error = "no network object with id " + std::to_string(object);
    return false;
  }
  uint32_t id = MemberId(member.name);
  // An empty member goes in first, so that the name in the given one is still there for the error
  // text. Two different names with the same hash are refused, since a message could not tell them
  // apart.
  auto [it, added] = o->second.members.emplace(id, Member{});
  if (!added) {
    error = it->second.name == member.name ? member.name + " is registered twice"
                                           : member.name + " has the same id as " + it->second.name;
    return false;
  }
  it->second = std::move(member);
  return true;
}

bool NetworkLayer::RegisterRpc(uint64_t object, std::string_view name, RpcKind kind, NetChannel channel,
                               std::vector<NetValueType> signature, RpcBody body, std::string& error) {
  // Caught at registration, so an RPC with too many arguments fails here rather than at each send.
  if (signature.size() > NET_MAX_ARGS) {
    error = std::string(name) + " has more than " + std::to_string(NET_MAX_ARGS) + " arguments";
    return false;
  }
  Member m;
  m.name = name;
  m.isRpc = true;
  m.kind = kind;
  m.channel = channel;
  m.signature = std::move(signature);
  m.body = std::move(body);
  return AddMember(object, std::move(m), error);
}

bool NetworkLayer::RegisterVariable(uint64_t object, std::string_view name, NetVariableSlot* slot,
                                    std::string& error) {
  Member m;
  m.name = name;
  m.isRpc = false;
  m.variable = slot;
  return AddMember(object, std::move(m), error);
}

void NetworkLayer::UnregisterMember(uint64_t object, std::string_view name) {
  auto o = _objects.find(object);
  if (o == _objects.end()) return;
  auto m = o->second.members.find(MemberId(name));
  // The name is compared too, so a different name that happens to hash to the same id cannot
  // remove this member.
  if (m != o->second.members.end() && m->second.name == name) o->second.members.erase(m);
}

bool NetworkLayer::SendClientRpc(uint64_t object, std::string_view name, std::vector<NetValue> args,
                                 std::optional<ClientId> target) {
  uint32_t id = MemberId(name);
  Member* m = FindMember(object, id);
  if (_role == Role::None) return false;  // offline: nobody to send to, as above
  if (_role != Role::Host || !m || !m->isRpc || m->kind != RpcKind::Client || !Matches(m->signature, args)) {
    ++_stats.refused;
    return false;
  }
  // The channel and body are copied, so the member is not needed once sending starts and the body
  // may unregister it.
  NetChannel channel = m->channel;
  RpcBody body = m->body;
  NetMessage msg = Rpc(NetMessageId::ClientRpc, object, id, std::move(args));
  if (!target) {
    SendToApproved(channel, msg);
  } else if (*target != HOST_CLIENT_ID) {
    // Remotes are keyed by transport peer, so a client id has to be searched for. An absent or
    // unapproved target returns false without counting as refused.
    auto r = std::find_if(_remotes.begin(), _remotes.end(),
                          [&](const auto& p) { return p.second.id == *target && p.second.state == ClientState::Approved; });
    if (r == _remotes.end()) return false;
    SendTo(r->first, channel, msg);
  }
  // The host runs its own copy after sending, so messages the body sends go out after this one.
  // The arguments were moved into the message and are read from there.
  if ((!target || *target == HOST_CLIENT_ID) && body) body(RpcContext{HOST_CLIENT_ID}, msg.values);
  return true;
}

bool NetworkLayer::SendServerRpc(uint64_t object, std::string_view name, std::vector<NetValue> args) {
  uint32_t id = MemberId(name);
  Member* m = FindMember(object, id);
  // Offline (the link stopped, or the other side left and ended it) there is nobody to send
  // to: nothing is refused, so nothing is counted.
  if (_role == Role::None) return false;
  if (!m || !m->isRpc || m->kind != RpcKind::Server || !Matches(m->signature, args)) {
    ++_stats.refused;
    return false;
  }
  if (_role == Role::Host) {
    // The host needs no message to reach itself; the body runs before this returns, with the host
    // as sender.
    RunRpc(*m, args, HOST_CLIENT_ID);
    return true;
  }
  // A client still waiting for approval cannot send, and this is not counted as refused.
  if (!IsConnectedClient()) return false;
  SendTo(_hostPeer, m->channel, Rpc(NetMessageId::ServerRpc, object, id, std::move(args)));
  return true;
}

bool NetworkLayer::WriteVariable(uint64_t object, std::string_view name, const NetValue& value) {
  uint32_t id = MemberId(name);
  Member* m = FindMember(object, id);
  // An unknown member, an RPC or a value of another type fails without changing anything.
  if (!m || m->isRpc || TypeOf(value) != m->variable->Type()) return false;
  NetVariableSettings settings = m->variable->Settings();
  if (_role == Role::Client && settings.write == NetWritePermission::HostOnly) {
    ++_stats.refused;
    return false;
  }
  NetVariableSlot* slot = m->variable;
  // Writing the current value succeeds without applying or sending anything, so repeated writes
  // cost no traffic.
  if (slot->Current() == value) return true;
  // Applied locally without waiting for the host. Offline, or on a client not yet approved, this
  // is all that happens, and the write still returns true.
  slot->Apply(value);
  if (_role == Role::Host) {
    SendToApproved(settings.channel, VariableWrite(object, id, value));
  } else if (IsConnectedClient()) {
    SendTo(_hostPeer, settings.channel, VariableWrite(object, id, value));
  }
  return true;
}

bool NetworkLayer::SwitchScene(const std::string& scene) {
  // Only the host may switch scenes. A name longer than the string limit is refused before anyone
  // is told.
  if (_role != Role::Host || scene.size() > NET_MAX_STRING) return false;
  NetMessage m;
  m.id = NetMessageId::SceneSwitch;
  m.text = scene;
  SendToApproved(NetChannel::ReliableSequenced, m);
  // The host runs the same callback as its clients, after the message to them has been handed to
  // the transport.
  if (onSceneSwitch) onSceneSwitch(scene);
  return true;
}

}  // namespace lurk
