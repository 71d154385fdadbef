// Two layer instances (and raw transports where a test plays a misbehaving peer) talking over
// loopback with real sockets, directly and through the relay, also with loss and jitter.
#include "engine/net/NetworkLayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/EnetTransport.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetworkVariable.h"
#include "services/relay/RelayServer.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;

// Drives real layers from the test thread: Instance registers the same RPCs and variables on each
// side and records what the callbacks report, while LayerFixture owns the host, the clients and an
// optional relay. Layers make progress when Pump is called, so tests send something and then pump
// until the expected record appears; just the relay runs on a thread of its own. StartHost has to
// come before AddClient, because a client takes its port from the running host or from the
// endpoint the relay gave it. LayerRoutes repeats the main tests over each route, and RawPeer goes
// below the layer to send the host arbitrary messages.
constexpr uint64_t PROBE_OBJECT = 42;
// Carries no RPCs or variables, just an owner callback, so ownership tests can move it without
// touching the probe.
constexpr uint64_t OTHER_OBJECT = 7;
// The payload AddClient sends by default. A host compares it only when requiredPayload is set, as
// in the approval test.
const NetBytes VERSION = {'1', '.', '9', '7'};
const NetChannel CHANNELS[] = {NetChannel::Reliable, NetChannel::ReliableSequenced, NetChannel::Unreliable};
// The index is part of the variable names and of the tests' meaning: even entries may be written
// by everyone, odd ones by the host, and index / 2 gives the channel in the order of CHANNELS. So
// "Probe.int1" is host-only on Reliable and "Probe.int5" is host-only on Unreliable. Reordering
// this table changes what the tests with fixed indexes check.
const NetVariableSettings SETTINGS[] = {
    {NetWritePermission::Everyone, NetChannel::Reliable},          {NetWritePermission::HostOnly, NetChannel::Reliable},
    {NetWritePermission::Everyone, NetChannel::ReliableSequenced}, {NetWritePermission::HostOnly, NetChannel::ReliableSequenced},
    {NetWritePermission::Everyone, NetChannel::Unreliable},        {NetWritePermission::HostOnly, NetChannel::Unreliable},
};

// One value of each kind, in the order of ALL_KINDS_SIGNATURE. Different seeds give different
// lists, which lets Find tell one call from another. Seed 2 gives true, -2, 2, 0.5, "name 2", (1,
// 2, -3), object 2 and the bytes 1, 2, 3.
std::vector<NetValue> AllKinds(int seed) {
  return {seed % 2 == 0, int32_t(-seed), uint8_t(seed), 0.25f * float(seed), "name " + std::to_string(seed),
          glm::vec3(1, float(seed), -3), NetObjectRef{uint64_t(seed)}, NetBytes{1, uint8_t(seed), 3}};
}
// Must stay in step with AllKinds. A call whose values differ from it in number or type is counted
// under wrongArguments and does not reach the handler.
const std::vector<NetValueType> ALL_KINDS_SIGNATURE = {
    NetValueType::Bool, NetValueType::Int,  NetValueType::Byte,      NetValueType::Float,
    NetValueType::String, NetValueType::Vec3, NetValueType::ObjectRef, NetValueType::Bytes};

// Serves both as the registered RPC name and as the key of the record maps, so sender, handler and
// check agree without a table.
std::string RpcName(RpcKind kind, NetChannel c) {
  return std::string(kind == RpcKind::Client ? "Probe.Client" : "Probe.Server") + std::string(ChannelName(c));
}

// Holds a copy of the arguments, since the handler only sees them by reference during the call and
// tests look at them later.
struct Received {
  ClientId sender;
  std::vector<NetValue> args;
};

// One instance of the game as far as the layer goes: a layer and a probe object whose RPCs
// record what they receive and which holds a variable of every type for every setting.
struct Instance {
  // The callbacks registered here capture this, so an Instance must stay at one address for as
  // long as its layer lives. Failures are reported with EXPECT because gtest's ASSERT macros
  // cannot be used in a constructor.
  explicit Instance(NetworkLayerOptions options = {})
      : layer(std::make_unique<EnetTransport>(), std::move(options)) {
    std::string error;
    EXPECT_TRUE(layer.RegisterObject(PROBE_OBJECT, nullptr, error)) << error;
    EXPECT_TRUE(layer.RegisterObject(OTHER_OBJECT, [this](ClientId o) { ownerSeen = o; }, error)) << error;
    // kind and c are captured by value, because the handlers run long after these loops have
    // ended.
    for (RpcKind kind : {RpcKind::Client, RpcKind::Server})
      for (NetChannel c : CHANNELS)
        EXPECT_TRUE(layer.RegisterRpc(PROBE_OBJECT, RpcName(kind, c), kind, c, ALL_KINDS_SIGNATURE,
                                      [this, kind, c](const RpcContext& ctx, const std::vector<NetValue>& args) {
                                        received[RpcName(kind, c)].push_back({ctx.sender, args});
                                      },
                                      error))
            << error;
    // Ordered delivery is only tested on the two reliable channels, so there is no such RPC for
    // Unreliable. The records are keyed by the name without "Seq.".
    for (RpcKind kind : {RpcKind::Client, RpcKind::Server})
      for (NetChannel c : {NetChannel::Reliable, NetChannel::ReliableSequenced})
        EXPECT_TRUE(layer.RegisterRpc(PROBE_OBJECT, "Seq." + RpcName(kind, c), kind, c, {NetValueType::Int},
                                      [this, kind, c](const RpcContext&, const std::vector<NetValue>& args) {
                                        // std::get throws if the value is not an int32_t, so this
                                        // relies on the one-Int signature above being checked
                                        // before the handler runs.
                                        sequence[RpcName(kind, c)].push_back(std::get<int32_t>(args[0]));
                                      },
                                      error))
            << error;
    // Variable i of each type uses SETTINGS[i] and has i at the end of its name. Both ends must
    // bind the same names, since a write finds its variable by object and member name.
    for (int i = 0; i < 6; ++i) {
      bools.push_back(std::make_unique<NetworkVariable<bool>>(SETTINGS[i], false));
      ints.push_back(std::make_unique<NetworkVariable<int32_t>>(SETTINGS[i], 0));
      floats.push_back(std::make_unique<NetworkVariable<float>>(SETTINGS[i], 0.0f));
      vec2s.push_back(std::make_unique<NetworkVariable<glm::vec2>>(SETTINGS[i]));
      vec3s.push_back(std::make_unique<NetworkVariable<glm::vec3>>(SETTINGS[i]));
      std::string n = std::to_string(i);
      EXPECT_TRUE(bools[i]->Bind(layer, PROBE_OBJECT, "Probe.bool" + n, error)) << error;
      EXPECT_TRUE(ints[i]->Bind(layer, PROBE_OBJECT, "Probe.int" + n, error)) << error;
      EXPECT_TRUE(floats[i]->Bind(layer, PROBE_OBJECT, "Probe.float" + n, error)) << error;
      EXPECT_TRUE(vec2s[i]->Bind(layer, PROBE_OBJECT, "Probe.vec2" + n, error)) << error;
      EXPECT_TRUE(vec3s[i]->Bind(layer, PROBE_OBJECT, "Probe.vec3" + n, error)) << error;
      // Keeps each change as a pair of old and new value, so tests can check both the
      // notification's content and how often it came.
      ints[i]->OnValueChanged = [this, i](const int32_t& before, const int32_t& now) {
        intChanges[i].push_back({before, now});
      };
    }
    layer.onClientConnected = [this](ClientId id) { connected.push_back(id); };
    layer.onClientDisconnected = [this](ClientId id) { disconnected.push_back(id); };
    layer.onPublicEndpoint = [this](const std::string& a, uint16_t p) {
      publicAddress = a;
      publicPort = p;
    };
    layer.onSceneSwitch = [this](const std::string& s) { scenes.push_back(s); };
  }
  // Shuts down while all members still exist. Members are destroyed in reverse order, so the
  // records and variables below would otherwise be gone before the layer, whose callbacks write
  // into them.
  ~Instance() { layer.Shutdown(); }

  // Declared first so that it outlives the variables bound to it.
  NetworkLayer layer;
  std::map<std::string, std::vector<Received>> received;
  std::map<std::string, std::vector<int32_t>> sequence;
  std::vector<std::unique_ptr<NetworkVariable<bool>>> bools;
  std::vector<std::unique_ptr<NetworkVariable<int32_t>>> ints;
  std::vector<std::unique_ptr<NetworkVariable<float>>> floats;
  std::vector<std::unique_ptr<NetworkVariable<glm::vec2>>> vec2s;
  std::vector<std::unique_ptr<NetworkVariable<glm::vec3>>> vec3s;
  std::map<int, std::vector<std::pair<int32_t, int32_t>>> intChanges;
  std::vector<ClientId> connected, disconnected;
  std::vector<std::string> scenes;
  std::string publicAddress;
  uint16_t publicPort = 0;
  // Stays 99 until the owner callback of OTHER_OBJECT runs.
  ClientId ownerSeen = 99;
};

enum class Route { Direct, Relay, LossyRelay };

class LayerFixture : public ::testing::Test {
 public:
  // The order matters: clients and host shut down while the relay is still forwarding, and only
  // then is its thread stopped. On a direct route the thread was never started and is not
  // joinable. A std::thread destroyed while still joinable would terminate the program, so the
  // join cannot be left out.
  void TearDown() override {
    clients.clear();
    host.reset();
    if (relayThread.joinable()) {
      stopRelay = true;
      relayThread.join();
    }
  }

  void StartRelay(bool lossy) {
    RelayOptions o;
    // Port 0 lets the system pick a free port, which tests then read from relay->Port().
    o.port = 0;
    o.log = false;
    if (lossy) {
      o.dropShare = 0.10;
      o.jitterMs = 100;
    }
    relay = std::make_unique<RelayServer>(o);
    std::string error;
    ASSERT_TRUE(relay->Start(error)) << error;
    // The relay needs its own thread because PumpAll does not drive it. The thread uses the relay
    // object until stopRelay is set, so the relay must outlive the join in TearDown.
    relayThread = std::thread([this] { relay->Run(stopRelay); });
  }

  // One round for every instance the fixture owns. An Instance or RawPeer that a test creates
  // itself is not included and has to be pumped by that test. The host may be absent, as in the
  // test where no host is reached.
  void PumpAll() {
    if (host) host->layer.Pump();
    for (auto& c : clients) c->layer.Pump();
  }

  // Pumps every instance until `done` holds; false after `limit`.
  template <class F>
  bool PumpUntil(F done, std::chrono::milliseconds limit = 20s) {
    // steady_clock keeps the limit unaffected by changes to the system time.
    auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before any pumping, so one that already holds returns at once
    // without moving a message. That also means done may do work of its own, as Deliver and
    // RawPeer use it to send and poll.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      PumpAll();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  void StartHost(Route route, NetworkLayerOptions options = {}) {
    // Remembered for AddClient, which has to reach the host by the same route.
    this->route = route;
    if (route != Route::Direct) StartRelay(route == Route::LossyRelay);
    host = std::make_unique<Instance>(options);
    TransportConfig config;
    // The system picks the port; direct clients read it back through LocalPort.
    config.port = 0;
    if (route != Route::Direct) {
      config.relayAddress = "127.0.0.1";
      config.relayPort = relay->Port();
    }
    std::string error;
    ASSERT_TRUE(host->layer.StartHost(config, error)) << error;
    if (route != Route::Direct) {
      // The endpoint arrives through onPublicEndpoint during a pump. Without this wait a following
      // AddClient would use publicPort 0.
      ASSERT_TRUE(PumpUntil([&] { return host->publicPort != 0; }, 5s));
      EXPECT_EQ(host->publicAddress, "127.0.0.1");
    }
  }

  // Returns as soon as the client has started, not when it is connected; the caller pumps until
  // IsConnectedClient or a disconnect. The reference stays valid when more clients are added,
  // because the vector holds pointers and the instances themselves do not move.
  Instance& AddClient(NetBytes payload = VERSION) {
    clients.push_back(std::make_unique<Instance>());
    Instance& c = *clients.back();
    // Set before the start, so the payload is in place when the client asks to connect. The host
    // sees it as ConnectionRequest::payload.
    c.layer.SetConnectionPayload(std::move(payload));
    TransportConfig config;
    config.address = "127.0.0.1";
    if (route == Route::Direct) {
      config.port = host->layer.transport().LocalPort();
    } else {
      // Through the relay the client is given the host's public port, as the relay assigned it,
      // together with the relay's own address and port.
      config.port = host->publicPort;
      config.relayAddress = "127.0.0.1";
      config.relayPort = relay->Port();
    }
    std::string error;
    EXPECT_TRUE(c.layer.StartClient(config, error)) << error;
    return c;
  }

  // Sends until it arrives: once on a reliable channel, again on every pump otherwise.
  template <class Send, class Done>
  bool Deliver(NetChannel c, Send send, Done done) {
    // A reliable send that is turned down returns false at once instead of waiting out the limit.
    if (c != NetChannel::Unreliable) {
      if (!send()) return false;
      return PumpUntil(done);
    }
    // The send sits inside the condition, so it happens at least once and is repeated until done
    // holds. Each round allows three pumps before looking, plus the one in PumpUntil, before the
    // next copy goes out. The result of send is ignored here; a call that is always turned down
    // ends in the time limit.
    return PumpUntil([&] {
      send();
      for (int i = 0; i < 3; ++i) PumpAll();
      return done();
    });
  }

  Route route = Route::Direct;
  std::unique_ptr<RelayServer> relay;
  // Atomic because the test thread sets it while the relay thread reads it.
  std::atomic<bool> stopRelay{false};
  std::thread relayThread;
  std::unique_ptr<Instance> host;
  std::vector<std::unique_ptr<Instance>> clients;
};

// Starts every test with one host and one connected client on the route given by the parameter.
class LayerRoutes : public LayerFixture, public ::testing::WithParamInterface<Route> {
 protected:
  void SetUp() override {
    StartHost(GetParam());
    Instance& c = AddClient();
    // Waits for both ends, because client and host learn of the connection in separate pumps. Only
    // then is the local client id settled enough to be stored.
    ASSERT_TRUE(PumpUntil([&] { return c.layer.IsConnectedClient() && host->connected.size() == 1; }));
    clientId = c.layer.LocalClientId();
  }
  Instance& client() { return *clients.front(); }
  ClientId clientId = 0;
};

// The first record of these arguments (on the unreliable channel a call may be repeated and
// a late copy of an earlier one may still come in).
const Received* Find(const std::vector<Received>& list, const std::vector<NetValue>& args) {
  // Compares whole argument lists. The pointer leads into the list and is valid only until that
  // list grows or is cleared; null means no match, which lets callers use the result as a
  // condition.
  for (const Received& r : list)
    if (r.args == args) return &r;
  return nullptr;
}

TEST_P(LayerRoutes, EveryRpcKindArrivesOnEveryChannelWithItsArgumentsAndSender) {
  EXPECT_NE(clientId, HOST_CLIENT_ID);
  EXPECT_EQ(host->connected, std::vector<ClientId>{clientId});
  EXPECT_EQ(host->layer.ConnectedClients(), (std::vector<ClientId>{HOST_CLIENT_ID, clientId}));
  // Goes up with every call, from 1 to 9 across the three channels, so a late copy of an earlier
  // call cannot match the arguments now waited for.
  int seed = 1;
  for (NetChannel c : CHANNELS) {
    SCOPED_TRACE(std::string(ChannelName(c)));
    const std::string clientRpc = RpcName(RpcKind::Client, c), serverRpc = RpcName(RpcKind::Server, c);

    // To everyone: the host runs it too, at once.
    auto args = AllKinds(seed++);
    ASSERT_TRUE(Deliver(c, [&] { return host->layer.SendClientRpc(PROBE_OBJECT, clientRpc, args); },
                        [&] { return Find(client().received[clientRpc], args); }));
    // Checked without further pumping on the host's account: sending to everyone also runs the
    // handler on the host.
    ASSERT_TRUE(Find(host->received[clientRpc], args));
    // The client sees the host as sender of a client RPC.
    EXPECT_EQ(Find(client().received[clientRpc], args)->sender, HOST_CLIENT_ID);

    // To one client: only that client runs it.
    host->received.clear();
    args = AllKinds(seed++);
    ASSERT_TRUE(Deliver(c, [&] { return host->layer.SendClientRpc(PROBE_OBJECT, clientRpc, args, clientId); },
                        [&] { return Find(client().received[clientRpc], args); }));
    // Relies on the records having been cleared before the send, since the call to everyone had
    // left an entry under this name.
    EXPECT_TRUE(host->received[clientRpc].empty());

    // Server RPC: runs on the host, which learns who sent it.
    args = AllKinds(seed++);
    ASSERT_TRUE(Deliver(c, [&] { return client().layer.SendServerRpc(PROBE_OBJECT, serverRpc, args); },
                        [&] { return Find(host->received[serverRpc], args); }));
    EXPECT_EQ(Find(host->received[serverRpc], args)->sender, clientId);
    EXPECT_TRUE(client().received[serverRpc].empty());
  }
  // Every message exchanged above, of each value kind, must have decoded on both ends.
  EXPECT_EQ(host->layer.Stats().malformed + client().layer.Stats().malformed, 0u);
}

TEST_P(LayerRoutes, ReliableChannelsDeliverEverythingInOrder) {
  constexpr int N = 40;
  for (NetChannel c : {NetChannel::Reliable, NetChannel::ReliableSequenced}) {
    for (int i = 0; i < N; ++i) {
      ASSERT_TRUE(host->layer.SendClientRpc(PROBE_OBJECT, "Seq." + RpcName(RpcKind::Client, c), {int32_t(i)}, clientId));
      ASSERT_TRUE(client().layer.SendServerRpc(PROBE_OBJECT, "Seq." + RpcName(RpcKind::Server, c), {int32_t(i)}));
      // Pumps after i = 0, 4, 8 and so on up to 36, ten times per channel, so calls are queued in
      // groups and sent while earlier ones are still on the way.
      if (i % 4 == 0) PumpAll();
    }
  }
  std::vector<int32_t> expected(N);
  for (int i = 0; i < N; ++i) expected[i] = i;
  for (NetChannel c : {NetChannel::Reliable, NetChannel::ReliableSequenced}) {
    // Taking the entry by reference creates it if nothing has arrived yet, and references into a
    // std::map stay valid while handlers add other entries.
    auto& atClient = client().sequence[RpcName(RpcKind::Client, c)];
    auto& atHost = host->sequence[RpcName(RpcKind::Server, c)];
    // Waits for at least N, not exactly N, so a repeated message ends the wait and shows up in the
    // comparison below as a wrong list.
    ASSERT_TRUE(PumpUntil([&] { return atClient.size() >= size_t(N) && atHost.size() >= size_t(N); }));
    EXPECT_EQ(atClient, expected) << ChannelName(c);
    EXPECT_EQ(atHost, expected) << ChannelName(c);
  }
}

// Makes the reader hold the writer's value: one write on a reliable channel; on the
// unreliable one a new value each time the last one seems lost.
template <class T, class Make>
bool Replicate(LayerFixture& f, NetworkVariable<T>& writer, NetworkVariable<T>& reader, Make make, int& k) {
  auto same = [&] { return writer.Value() == reader.Value(); };
  if (writer.Settings().channel != NetChannel::Unreliable) {
    EXPECT_TRUE(writer.Set(make(++k)));
    return f.PumpUntil(same);
  }
  // Up to 50 tries of 400 ms each, which adds up to the 20 s that PumpUntil allows by default.
  // Writing the same value again would not do as a retry, hence the new k each time.
  for (int attempt = 0; attempt < 50; ++attempt) {
    EXPECT_TRUE(writer.Set(make(++k)));
    if (f.PumpUntil(same, 400ms)) return true;
  }
  return false;
}

TEST_P(LayerRoutes, VariablesOfEveryTypeReplicateUnderEachSetting) {
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE("setting " + std::to_string(s));
    Instance& h = *host;
    Instance& c = client();
    int k = 0;
    // Checks one type under setting s, first from host to client and then the other way. For ints
    // the host's first write is 1 * 3 = 3, and where clients may write, the client's first is 101
    // * 3 = 303.
    auto both = [&](auto& hostVars, auto& clientVars, auto make) {
      k = 0;
      ASSERT_TRUE(Replicate(*this, *hostVars[s], *clientVars[s], make, k));
      if (SETTINGS[s].write == NetWritePermission::Everyone) {
        // Starts well away from the host's values, so that numbers written by the client are not
        // mistaken for ones the host sent.
        k = 100;
        ASSERT_TRUE(Replicate(*this, *clientVars[s], *hostVars[s], make, k));
      } else {
        auto before = clientVars[s]->Value();
        // A write that is not permitted must fail at the caller and leave the local copy as it
        // was, otherwise the two ends would drift apart.
        EXPECT_FALSE(clientVars[s]->Set(make(1000)));
        EXPECT_EQ(clientVars[s]->Value(), before);
        // Gives a write that was wrongly sent time to arrive before the host's value is compared.
        for (int i = 0; i < 20; ++i) PumpAll();
        EXPECT_EQ(hostVars[s]->Value(), before);
      }
    };
    both(h.bools, c.bools, [](int i) { return i % 2 == 1; });
    both(h.ints, c.ints, [](int i) { return int32_t(i * 3); });
    both(h.floats, c.floats, [](int i) { return 0.5f * float(i); });
    both(h.vec2s, c.vec2s, [](int i) { return glm::vec2(float(i), -1); });
    both(h.vec3s, c.vec3s, [](int i) { return glm::vec3(0, float(i), 2); });
    // The change notification carries the value before and after, on the receiving side.
    ASSERT_FALSE(c.intChanges[s].empty());
    auto [before, now] = c.intChanges[s].back();
    EXPECT_NE(before, now);
    EXPECT_EQ(now, c.ints[s]->Value());
  }
}

// The function turns each parameter into the suffix of the test name. gtest needs these to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Routes, LayerRoutes, ::testing::Values(Route::Direct, Route::Relay, Route::LossyRelay),
                         [](const auto& info) {
                           switch (info.param) {
                             case Route::Direct: return std::string("Direct");
                             case Route::Relay: return std::string("Relay");
                             case Route::LossyRelay: return std::string("RelayWithLossAndJitter");
                           }
                           return std::string();
                         });

TEST_F(LayerFixture, LateJoinerGetsCurrentValuesAndOwners) {
  StartHost(Route::Direct);
  // These three are written before anyone connects, so clients can only get them as part of
  // joining. Their indexes are all host-only and cover each channel: 1 is Reliable, 3
  // ReliableSequenced and 5 Unreliable.
  host->ints[1]->Set(17);
  host->vec3s[5]->Set(glm::vec3(1, 2, 3));
  host->bools[3]->Set(true);
  Instance& first = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return first.layer.IsConnectedClient(); }));
  ASSERT_TRUE(host->layer.ChangeOwnership(OTHER_OBJECT, first.layer.LocalClientId()));
  // The change of owner has to travel to the client, so it is waited for here, while the host is
  // checked directly below.
  ASSERT_TRUE(PumpUntil([&] { return first.layer.IsOwner(OTHER_OBJECT); }));
  EXPECT_FALSE(host->layer.IsOwner(OTHER_OBJECT));
  EXPECT_EQ(first.ownerSeen, first.layer.LocalClientId());
  EXPECT_FALSE(first.layer.ChangeOwnership(OTHER_OBJECT, HOST_CLIENT_ID));  // host only

  Instance& late = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return late.layer.IsConnectedClient() && late.ints[1]->Value() == 17; }));
  ASSERT_TRUE(PumpUntil([&] { return late.vec3s[5]->Value() == glm::vec3(1, 2, 3) && late.bools[3]->Value(); }));
  // The late client joined after the change and still has to know that the first client is the
  // owner.
  EXPECT_EQ(late.layer.OwnerOf(OTHER_OBJECT), first.layer.LocalClientId());
  EXPECT_FALSE(late.layer.IsOwner(OTHER_OBJECT));
  EXPECT_NE(late.layer.LocalClientId(), first.layer.LocalClientId());

  // The owner leaves: its objects go back to the host, for everyone.
  first.layer.Shutdown();
  ASSERT_TRUE(PumpUntil([&] { return late.layer.OwnerOf(OTHER_OBJECT) == HOST_CLIENT_ID; }));
  EXPECT_TRUE(host->layer.IsOwner(OTHER_OBJECT));
  // The host's callback must also have run when the object came back to it.
  EXPECT_EQ(host->ownerSeen, HOST_CLIENT_ID);
}

TEST_F(LayerFixture, AClientThatReachesNoHostIsToldSo) {
  StartRelay(false);
  // Direct to a port where nobody listens (ENet gives up), and through the relay to a
  // public endpoint it has never seen (the relay says so).
  EnetTransport closed;
  std::string error;
  // Started only to obtain a port number. The port is read before Stop and nothing listens there
  // once Stop has run.
  ASSERT_TRUE(closed.StartServer({}, error)) << error;
  TransportConfig direct;
  direct.port = closed.LocalPort();
  // Short enough for the attempt to fail well within the 10 s allowed below.
  direct.connectTimeoutMs = 300;
  closed.Stop();
  TransportConfig relayed;
  relayed.port = 40000;
  relayed.relayAddress = "127.0.0.1";
  relayed.relayPort = relay->Port();
  for (const TransportConfig& config : {direct, relayed}) {
    // A local instance that PumpAll does not know, so the loop pumps it by hand. Each
    // configuration gets a fresh one.
    Instance c;
    ASSERT_TRUE(c.layer.StartClient(config, error)) << error;
    auto end = std::chrono::steady_clock::now() + 10s;
    while (c.disconnected.empty() && std::chrono::steady_clock::now() < end) {
      c.layer.Pump();
      std::this_thread::sleep_for(1ms);
    }
    // A client reports the loss of its host under the host's id, exactly once. The relay port in
    // the message shows which of the two configurations failed.
    EXPECT_EQ(c.disconnected, std::vector<ClientId>{HOST_CLIENT_ID}) << config.relayPort;
    EXPECT_FALSE(c.layer.IsListening());
  }
}

TEST_F(LayerFixture, SceneSwitchReachesEveryConnectedInstance) {
  StartHost(Route::Direct);
  Instance& a = AddClient();
  Instance& b = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return a.layer.IsConnectedClient() && b.layer.IsConnectedClient(); }));
  // A client may not switch scenes. If the call had any effect, "Farm" would appear in the lists
  // compared at the end.
  EXPECT_FALSE(a.layer.SwitchScene("Farm"));
  ASSERT_TRUE(host->layer.SwitchScene("Hospital"));
  ASSERT_TRUE(PumpUntil([&] { return !a.scenes.empty() && !b.scenes.empty(); }));
  // The host gets its own callback too, and each instance must have seen the switch exactly once.
  for (Instance* i : {host.get(), &a, &b}) EXPECT_EQ(i->scenes, std::vector<std::string>{"Hospital"});
}

TEST_F(LayerFixture, ApprovalAdmitsOneSecondPlayerOfThisVersion) {
  NetworkLayerOptions o;
  o.maxRemoteClients = 1;
  o.requiredPayload = VERSION;
  StartHost(Route::Direct, o);
  std::vector<ClientId> asked;
  std::vector<ApprovalResponder> pending;
  // Keeps the responder instead of answering, which leaves the request open until the test calls
  // it. This is how the state between asking and admission is held still.
  host->layer.SetApprovalCallback([&](const ConnectionRequest& r, ApprovalResponder respond) {
    EXPECT_EQ(r.payload, VERSION);
    asked.push_back(r.clientId);
    pending.push_back(std::move(respond));
  });

  // Differs from the required payload in its last byte only.
  Instance& wrongVersion = AddClient({'1', '.', '9', '6'});
  ASSERT_TRUE(PumpUntil([&] { return !wrongVersion.disconnected.empty(); }));
  EXPECT_FALSE(wrongVersion.layer.IsListening());
  EXPECT_TRUE(asked.empty());  // refused before the game is asked

  // One being approved already holds the only place.
  Instance& second = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return asked.size() == 1; }));
  Instance& third = AddClient();
  // The second client is not connected yet at this point; its open request alone uses up
  // maxRemoteClients = 1. The third is turned away without the callback being asked, so asked
  // stays at one.
  ASSERT_TRUE(PumpUntil([&] { return !third.disconnected.empty(); }));
  EXPECT_EQ(asked.size(), 1u);

  pending.front()(true);
  ASSERT_TRUE(PumpUntil([&] { return second.layer.IsConnectedClient(); }));
  // The id shown to the approval callback is the one the client keeps once admitted.
  EXPECT_EQ(second.layer.LocalClientId(), asked.front());
  EXPECT_EQ(host->connected, std::vector<ClientId>{asked.front()});

  Instance& fourth = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return !fourth.disconnected.empty(); }));
  EXPECT_TRUE(second.layer.IsConnectedClient());  // the second player keeps playing
  // The three are the wrong version, the third client during the open request and the fourth after
  // the place was taken.
  EXPECT_EQ(host->layer.Stats().approvalsRefused, 3u);
  EXPECT_EQ(host->connected.size(), 1u);
}

TEST_F(LayerFixture, ApprovalRefusedByTheGameEndsTheClient) {
  StartHost(Route::Direct);
  // Answers from inside the callback, unlike the test above, where the answer comes later.
  host->layer.SetApprovalCallback([](const ConnectionRequest&, ApprovalResponder respond) { respond(false); });
  Instance& c = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return !c.disconnected.empty(); }));
  EXPECT_FALSE(c.layer.IsListening());
  EXPECT_TRUE(host->connected.empty());
}

// A peer that speaks the layer's messages by hand, to send what a sound client never would.
class RawPeer {
 public:
  // Only starts connecting. The caller must wait for the Connected event through PumpUntil before
  // sending, because until then _peer is still 0. A larger maxPacketBytes lets this end send
  // packets beyond the usual limit.
  RawPeer(LayerFixture& f, uint16_t port, size_t maxPacketBytes = TransportConfig{}.maxPacketBytes) : _f(f) {
    TransportConfig config;
    config.port = port;
    config.maxPacketBytes = maxPacketBytes;
    std::string error;
    EXPECT_TRUE(_transport.StartClient(config, error)) << error;
  }
  void Send(const NetMessage& m) {
    std::vector<uint8_t> out;
    EncodeNetMessage(m, out);
    SendBytes(out);
  }
  // Everything goes out on Reliable, so tests can count on arrival and on the order of their
  // messages.
  void SendBytes(const std::vector<uint8_t>& bytes) { _transport.Send(_peer, NetChannel::Reliable, bytes); }
  // Polls this peer's transport inside the condition, while the fixture's loop pumps the host in
  // between. It stops at the first event wanted; later events of the same poll are discarded by
  // the next call.
  bool PumpUntil(std::function<bool(const TransportEvent&)> want) {
    return _f.PumpUntil([&] {
      _events.clear();
      _transport.Poll(_events);
      for (const auto& e : _events) {
        // Stored before want is asked, so the peer is known even when the wait ends on this very
        // event.
        if (e.kind == TransportEvent::Kind::Connected) _peer = e.peer;
        if (want(e)) return true;
      }
      return false;
    });
  }
  // Runs 20 rounds of polling and pumping, at least 1 ms each, so that queued packets leave and
  // the host handles them. Incoming events are thrown away, so an answer that matters must be
  // awaited with PumpUntil instead.
  void Flush() {
    for (int i = 0; i < 20; ++i) {
      _events.clear();
      _transport.Poll(_events);
      _f.PumpAll();
      std::this_thread::sleep_for(1ms);
    }
  }

 private:
  LayerFixture& _f;
  EnetTransport _transport;
  std::vector<TransportEvent> _events;
  PeerId _peer = 0;
};

TEST_F(LayerFixture, RefusedAndMalformedMessagesAreCountedAndNeverApplied) {
  StartHost(Route::Direct);
  RawPeer raw(*this, host->layer.transport().LocalPort());
  ASSERT_TRUE(raw.PumpUntil([](const TransportEvent& e) { return e.kind == TransportEvent::Kind::Connected; }));

  const std::string serverRpc = RpcName(RpcKind::Server, NetChannel::Reliable);
  const std::string clientRpc = RpcName(RpcKind::Client, NetChannel::Reliable);
  auto rpc = [](NetMessageId id, uint64_t object, const std::string& name, std::vector<NetValue> args) {
    NetMessage m;
    m.id = id;
    m.object = object;
    // Members travel as a number made from the name, the same one the layer derives, so a name
    // that was never registered gives an unknown member.
    m.member = NetworkLayer::MemberId(name);
    m.values = std::move(args);
    return m;
  };
  auto write = [](const std::string& name, NetValue v) {
    NetMessage m;
    m.id = NetMessageId::VariableWrite;
    m.object = PROBE_OBJECT;
    m.member = NetworkLayer::MemberId(name);
    m.values = {std::move(v)};
    return m;
  };

  auto ownerChange = [](uint64_t object) {
    NetMessage m;
    m.id = NetMessageId::OwnerChanged;
    m.object = object;
    m.client = 5;
    return m;
  };

  // Before approval nothing but the request counts.
  raw.Send(rpc(NetMessageId::ServerRpc, PROBE_OBJECT, serverRpc, AllKinds(1)));
  raw.Flush();
  EXPECT_TRUE(host->received[serverRpc].empty());
  EXPECT_EQ(host->layer.Stats().refused, 1u);

  // Sent with an empty payload, which is accepted because this host sets neither a required
  // payload nor an approval callback.
  NetMessage request;
  request.id = NetMessageId::ConnectRequest;
  raw.Send(request);
  ASSERT_TRUE(raw.PumpUntil([](const TransportEvent& e) {
    // DecodeNetMessage gives an empty optional for bytes it cannot read, so the id is looked at
    // only after that check.
    auto m = e.kind == TransportEvent::Kind::Data ? DecodeNetMessage(e.data) : std::nullopt;
    return m && m->id == NetMessageId::ConnectAccepted;
  }));
  ASSERT_EQ(host->connected.size(), 1u);

  raw.Send(request);                                                                     // refused: twice
  raw.Send(rpc(NetMessageId::ClientRpc, PROBE_OBJECT, clientRpc, AllKinds(2)));          // refused: from a client
  raw.Send(rpc(NetMessageId::ServerRpc, PROBE_OBJECT, clientRpc, AllKinds(2)));          // refused: not a server RPC
  raw.Send(write("Probe.int1", NetValue(int32_t(5))));                                   // refused: host only
  raw.Send(write("Probe.int5", NetValue(int32_t(5))));                                   // refused: host only
  raw.Send(rpc(NetMessageId::ServerRpc, 12345, serverRpc, AllKinds(2)));                 // unknown object
  raw.Send(rpc(NetMessageId::ServerRpc, PROBE_OBJECT, "Probe.Nothing", {}));             // unknown member
  raw.Send(write("Probe.nothing", NetValue(true)));                                      // unknown member
  raw.Send(rpc(NetMessageId::ServerRpc, PROBE_OBJECT, serverRpc, {int32_t(1)}));         // wrong arguments
  raw.Send(write("Probe.int0", NetValue(1.5f)));                                         // wrong type
  raw.Send(ownerChange(OTHER_OBJECT));                                                   // refused: host only
  raw.SendBytes({0xEE, 1, 2});                                                           // malformed
  raw.SendBytes({});                                                                     // malformed
  // Built byte by byte: the message id, object 42 in eight bytes with the lowest first, the member
  // number, the value's type and four bytes of float. The float bytes 00 00 C0 7F read as
  // 0x7FC00000, a NaN.
  std::vector<uint8_t> nan = {uint8_t(NetMessageId::VariableWrite)};
  for (uint8_t b : {42, 0, 0, 0, 0, 0, 0, 0}) nan.push_back(b);
  uint32_t member = NetworkLayer::MemberId("Probe.float0");
  // Lowest byte first: a member number of 0x11223344 would be added as 44 33 22 11.
  for (int i = 0; i < 4; ++i) nan.push_back(uint8_t(member >> (8 * i)));
  for (uint8_t b : {uint8_t(NetValueType::Float), uint8_t(0), uint8_t(0), uint8_t(0xC0), uint8_t(0x7F)}) nan.push_back(b);
  raw.SendBytes(nan);                                                                    // malformed: NaN
  raw.Flush();

  const NetStats& s = host->layer.Stats();
  // One from before approval, then six: the repeated request, the client RPC from a client, the
  // client RPC sent as a server RPC, the writes to int1 and int5, and the owner change.
  EXPECT_EQ(s.refused, 1u + 6u);
  EXPECT_EQ(s.unknownTarget, 3u);
  EXPECT_EQ(s.wrongArguments, 2u);
  EXPECT_EQ(s.malformed, 3u);
  EXPECT_TRUE(host->received[clientRpc].empty());
  EXPECT_TRUE(host->received[serverRpc].empty());
  EXPECT_EQ(host->ints[1]->Value(), 0);
  EXPECT_EQ(host->ints[5]->Value(), 0);
  // int0 may be written by everyone, so here it was the wrong type, not the permission, that kept
  // the value at 0.
  EXPECT_EQ(host->ints[0]->Value(), 0);
  EXPECT_EQ(host->floats[0]->Value(), 0.0f);

  // The layer goes on serving sound messages from the same peer.
  raw.Send(rpc(NetMessageId::ServerRpc, PROBE_OBJECT, serverRpc, AllKinds(3)));
  raw.Send(write("Probe.int0", NetValue(int32_t(9))));
  // PumpUntil below does not poll the raw peer, so its messages have to be sent out here first.
  raw.Flush();
  ASSERT_TRUE(PumpUntil([&] { return !host->received[serverRpc].empty() && host->ints[0]->Value() == 9; }));
}

TEST_F(LayerFixture, SilentPeersAndHugePacketsDoNotHoldTheHost) {
  NetworkLayerOptions o;
  o.maxRemoteClients = 1;
  o.requestTimeoutMs = 300;
  StartHost(Route::Direct, o);
  // Every transport slot the host has, taken by peers that never ask to connect.
  std::vector<std::unique_ptr<RawPeer>> silent;
  // Each peer must be connected before the next one starts, so that the slots are really taken.
  for (int i = 0; i < 1 + SPARE_TRANSPORT_PEERS; ++i) {
    // 1 << 20 is 1048576 bytes, above the 524288 sent below, so the packet is not held back by the
    // sender's own limit.
    silent.push_back(std::make_unique<RawPeer>(*this, host->layer.transport().LocalPort(), 1 << 20));
    ASSERT_TRUE(silent.back()->PumpUntil([](const TransportEvent& e) { return e.kind == TransportEvent::Kind::Connected; }));
  }
  // A packet far larger than any message is dropped unread, not reassembled and handed up.
  silent[0]->SendBytes(std::vector<uint8_t>(512 * 1024, 1));
  silent[0]->Flush();
  EXPECT_EQ(host->layer.Stats().messagesReceived, 0u);

  Instance& player = AddClient();
  // With the slots full, the player gets in only once silent peers have been dropped after
  // requestTimeoutMs, hence the wait far beyond 300 ms.
  ASSERT_TRUE(PumpUntil([&] { return player.layer.IsConnectedClient(); }, 10s));
  EXPECT_GE(host->layer.Stats().silentDropped, 4u);
}

TEST_F(LayerFixture, AClientMayNotSendClientRpcsAndOfflineWritesStayLocal) {
  StartHost(Route::Direct);
  Instance& c = AddClient();
  ASSERT_TRUE(PumpUntil([&] { return c.layer.IsConnectedClient(); }));
  const std::string clientRpc = RpcName(RpcKind::Client, NetChannel::Reliable);
  EXPECT_FALSE(c.layer.SendClientRpc(PROBE_OBJECT, clientRpc, AllKinds(1)));
  // The refusal is counted by the client itself; nothing has been sent to the host.
  EXPECT_EQ(c.layer.Stats().refused, 1u);
  for (int i = 0; i < 20; ++i) PumpAll();
  EXPECT_TRUE(c.received[clientRpc].empty());
  EXPECT_TRUE(host->received[clientRpc].empty());
  // A server RPC from the host runs on the host.
  const std::string serverRpc = RpcName(RpcKind::Server, NetChannel::Reliable);
  EXPECT_TRUE(host->layer.SendServerRpc(PROBE_OBJECT, serverRpc, AllKinds(2)));
  // No pump comes between the call and this check, so the handler must have run inside
  // SendServerRpc.
  ASSERT_EQ(host->received[serverRpc].size(), 1u);
  EXPECT_EQ(host->received[serverRpc].front().sender, HOST_CLIENT_ID);

  // Never started as host or client.
  Instance offline;
  EXPECT_FALSE(offline.layer.IsListening());
  EXPECT_TRUE(offline.ints[1]->Set(4));  // host-only, but nobody else is there
  EXPECT_EQ(offline.ints[1]->Value(), 4);
  // A local write still raises the change notification, once, from 0 to 4.
  ASSERT_EQ(offline.intChanges[1].size(), 1u);
  EXPECT_EQ(offline.intChanges[1].front(), std::make_pair(0, 4));
  // Sends while offline (a link that stopped) go nowhere and are no refusals.
  EXPECT_FALSE(offline.layer.SendServerRpc(PROBE_OBJECT, serverRpc, AllKinds(3)));
  EXPECT_FALSE(offline.layer.SendClientRpc(PROBE_OBJECT, clientRpc, AllKinds(3)));
  EXPECT_EQ(offline.layer.Stats().refused, 0u);
  // Unlike on a running host, a server RPC sent while offline does not run locally either.
  EXPECT_TRUE(offline.received[serverRpc].empty());
}

}  // namespace
}  // namespace lurk
