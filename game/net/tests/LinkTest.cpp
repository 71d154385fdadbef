// The link over real UDP sockets on loopback. One engine per process, so the other instance
// is driven with the networking layer directly: it registers the watchdog's network object
// and RPCs under the same ids and names a second game instance would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkLayer.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkVariable.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerPingScreen.h"
#include "game/net/SyncedItemDisabler.h"
#include "game/net/TunnelsMultiplayerEnemyManager.h"
#include "game/world/ObjectGroup.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t WATCHDOG_ID = 4242;

NetBytes Bytes(const std::string& text) { return NetBytes(text.begin(), text.end()); }

// The other instance: a bare networking layer with the watchdog's RPCs.
struct OtherInstance {
  explicit OtherInstance(NetworkLayerOptions options = {}) : layer(std::make_unique<EnetTransport>(), options) {
    std::string error;
    EXPECT_TRUE(layer.RegisterObject(WATCHDOG_ID, [](ClientId) {}, error)) << error;
    EXPECT_TRUE(layer.RegisterRpc(WATCHDOG_ID, "MultiplayerPingScreen.ReceivePingFromServer", RpcKind::Client,
                                  NetChannel::Reliable, {}, [this](const RpcContext&, const std::vector<NetValue>&) {
                                    ++pingsFromServer;
                                  }, error))
        << error;
    EXPECT_TRUE(layer.RegisterRpc(WATCHDOG_ID, "MultiplayerPingScreen.ReceivePingFromClient", RpcKind::Server,
                                  NetChannel::Reliable, {}, [this](const RpcContext& c, const std::vector<NetValue>&) {
                                    pingSenders.push_back(c.sender);
                                  }, error))
        << error;
    layer.onClientConnected = [this](ClientId id) { connected.push_back(id); };
    layer.onClientDisconnected = [this](ClientId) { ++ended; };
  }

  bool Join(uint16_t port, const std::string& version) {
    layer.SetConnectionPayload(Bytes(version));
    TransportConfig c;
    c.port = port;
    std::string error;
    return layer.StartClient(c, error);
  }

  NetworkLayer layer;
  int pingsFromServer = 0;
  std::vector<ClientId> pingSenders;
  std::vector<ClientId> connected;
  int ended = 0;
};

class LinkTest : public GameTest {
 protected:
  ~LinkTest() override {
    GameNetworking::OnClientConnectedCallback = nullptr;
    others.clear();
    engine.reset();
  }

  GameNetworking* MakeLink() {
    link = Make<GameNetworking>("Network Link");
    return link;
  }
  OtherInstance& Other(NetworkLayerOptions options = {}) {
    others.push_back(std::make_unique<OtherInstance>(options));
    return *others.back();
  }
  uint16_t HostPort() { return link->networkManager()->layer().transport().LocalPort(); }

  // Pumps both sides in real time (game time stands still) until `done` or 3 s.
  bool PumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + 3s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      for (auto& o : others) o->layer.Pump();
      link->networkManager()->Pump();
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Pumps for a short while so that anything in flight lands.
  void Settle() {
    auto until = std::chrono::steady_clock::now() + 150ms;
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
  }

  // A level with the watchdog, its panel and the level hub.
  MultiplayerPingScreen* MakeWatchdog() {
    hub = Make<GenericManager>("Game Manager");
    panel = Make<CanvasGroup>("No Connection Panel");
    panel->alpha = 0;
    panel->blocksRaycasts = false;
    // Inactive while it is put together: a network object spawns when it wakes, with the
    // network behaviours it carries by then.
    GameObject* o = scene().CreateObject("Ping Screen");
    o->SetActive(false);
    auto* watchdog = o->AddComponent<MultiplayerPingScreen>();
    o->AddComponent<NetworkObject>()->sceneId = WATCHDOG_ID;
    watchdog->canvasGroup = panel;
    watchdog->uiController = Make<UiController>("UI");
    o->SetActive(true);
    return watchdog;
  }

  GameNetworking* link = nullptr;
  GenericManager* hub = nullptr;
  CanvasGroup* panel = nullptr;
  std::vector<std::unique_ptr<OtherInstance>> others;
};

TEST_F(LinkTest, TheRoleIsTheLayersAtTheMomentOfTheCall) {
  prefs->SetInt("Obscure Mode", 1);
  MakeSettings();
  MakeLink();
  std::string error;
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF);
  ASSERT_TRUE(link->StartHost(error)) << error;
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::PLAYER_1);
  EXPECT_TRUE(GameNetworking::HorrificOnline());
  link->StopNetworking();
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF);
  EXPECT_FALSE(GameNetworking::HorrificOnline());

  // As a client: the second player from the moment the client starts, before any answer.
  NetworkLayerOptions strict;
  strict.requiredPayload = Bytes("1.97");
  OtherInstance& host = Other(strict);
  ASSERT_TRUE(host.layer.StartHost({}, error)) << error;
  link->transport.port = host.layer.transport().LocalPort();
  ASSERT_TRUE(link->StartClient(error)) << error;
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::PLAYER_2);
  ASSERT_TRUE(PumpUntil([&] { return link->networkManager()->layer().IsConnectedClient(); }))
      << "a host requiring \"1.97\" admits this build";
  EXPECT_EQ(host.connected.size(), 1u);
  link->StopNetworking();
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF);
  ASSERT_TRUE(PumpUntil([&] { return host.ended == 1; })) << "the host hears the client leave";
}

TEST_F(LinkTest, ApprovalAdmitsOneSecondPlayerOfThisVersion) {
  MakeLink();
  std::vector<ClientId> reported;
  // As the hosting flow does: the id is only stored as SecondPlayerId frames later.
  GameNetworking::OnClientConnectedCallback = [&](ClientId id) { reported.push_back(id); };
  std::string error;
  ASSERT_TRUE(link->StartHost(error)) << error;

  OtherInstance& old = Other();
  ASSERT_TRUE(old.Join(HostPort(), "1.96"));
  ASSERT_TRUE(PumpUntil([&] { return old.ended == 1; })) << "another version is refused";
  EXPECT_TRUE(reported.empty());

  // Two of this version at once, before the first is registered as the second player.
  OtherInstance& a = Other();
  OtherInstance& b = Other();
  ASSERT_TRUE(a.Join(HostPort(), "1.97"));
  ASSERT_TRUE(b.Join(HostPort(), "1.97"));
  ASSERT_TRUE(PumpUntil([&] { return a.connected.size() + b.connected.size() + a.ended + b.ended == 2; }));
  Settle();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0], 0u);
  EXPECT_EQ(a.connected.size() + b.connected.size(), 1u);
  EXPECT_EQ(a.ended + b.ended, 1);
  OtherInstance& second = a.connected.empty() ? b : a;
  link->SecondPlayerId = reported[0];

  // A third instance while the second player plays on.
  OtherInstance& third = Other();
  ASSERT_TRUE(third.Join(HostPort(), "1.97"));
  ASSERT_TRUE(PumpUntil([&] { return third.ended == 1; }));
  EXPECT_TRUE(second.layer.IsConnectedClient()) << "the second player keeps playing";

  // A second player that leaves frees its slot: a new one is admitted in its place.
  second.layer.Shutdown();
  ASSERT_TRUE(PumpUntil([&] { return link->SecondPlayerId == 0; }));
  OtherInstance& later = Other();
  ASSERT_TRUE(later.Join(HostPort(), "1.97"));
  ASSERT_TRUE(PumpUntil([&] { return later.connected.size() == 1; }));
  ASSERT_EQ(reported.size(), 2u);
  link->SecondPlayerId = reported[1];

  // StopNetworking forgets the second player; a new host then admits a new one.
  link->StopNetworking();
  EXPECT_EQ(link->SecondPlayerId, 0u);
  ASSERT_TRUE(link->StartHost(error)) << error;
  OtherInstance& next = Other();
  ASSERT_TRUE(next.Join(HostPort(), "1.97"));
  ASSERT_TRUE(PumpUntil([&] { return next.connected.size() == 1; }));
  EXPECT_EQ(reported.size(), 3u);
  EXPECT_GE(link->networkManager()->Stats().approvalsRefused, 3u);
}

TEST_F(LinkTest, HostWatchdogPanelTimingAndDeferredSetUp) {
  MakeLink();
  GameNetworking::OnClientConnectedCallback = [&](ClientId id) { link->SecondPlayerId = id; };
  std::string error;
  ASSERT_TRUE(link->StartHost(error)) << error;
  MultiplayerPingScreen* watchdog = MakeWatchdog();
  int setUps = 0;
  link->CallWhenPlayer2Connected([&] { ++setUps; });
  Frames(1);
  const float started = Time::time();
  auto runTo = [&](float sinceStart) { Run(started + sinceStart - Time::time()); };
  runTo(1);
  EXPECT_FALSE(hub->SafeSecondPlayerConnected) << "with no second player the host pings nobody, not itself";

  OtherInstance& second = Other();
  ASSERT_TRUE(second.Join(HostPort(), "1.97"));
  ASSERT_TRUE(PumpUntil([&] { return link->SecondPlayerId != 0; }));
  runTo(5.1f);
  ASSERT_TRUE(PumpUntil([&] { return second.pingsFromServer == 1; })) << "one ping every 5 s";
  EXPECT_EQ(setUps, 0) << "nothing runs before the second player's first ping";

  auto pingFromSecond = [&] {
    ASSERT_TRUE(second.layer.SendServerRpc(WATCHDOG_ID, "MultiplayerPingScreen.ReceivePingFromClient", {}));
    ASSERT_TRUE(PumpUntil([&] { return watchdog->timerTimeout() == 0 && hub->SafeSecondPlayerConnected; }));
  };
  pingFromSecond();
  Frames(1);
  EXPECT_EQ(setUps, 1);

  // No ping ever again: the panel waits 16 s, then 10 s without a ping.
  runTo(25.9f);
  EXPECT_FALSE(UiController::IsOpen(*panel)) << "never before 26 s into the level";
  EXPECT_EQ(panel->alpha, 0);
  runTo(26.3f);
  EXPECT_TRUE(UiController::IsOpen(*panel));
  runTo(31);
  EXPECT_TRUE(UiController::IsOpen(*panel));
  EXPECT_EQ(panel->alpha, 1);

  pingFromSecond();
  Frames(1);
  EXPECT_FALSE(UiController::IsOpen(*panel)) << "hidden on the frame after the ping";
  Run(1);
  EXPECT_EQ(panel->alpha, 0);
  EXPECT_EQ(setUps, 1);
  ASSERT_TRUE(PumpUntil([&] { return second.pingsFromServer == 6; }))
      << "pings at 5, 10, ... 30 s: " << second.pingsFromServer;
}

TEST_F(LinkTest, ClientWatchdogPingsTheHostAndAOnePlayerWatchdogSwitchesOff) {
  MakeLink();
  MultiplayerPingScreen* offline = MakeWatchdog();
  Frames(1);
  EXPECT_FALSE(offline->gameObject().activeSelf()) << "one-player game";
  Destroy(&offline->gameObject());
  Destroy(&hub->gameObject());
  Frames(1);

  OtherInstance& host = Other();
  std::string error;
  ASSERT_TRUE(host.layer.StartHost({}, error)) << error;
  link->transport.port = host.layer.transport().LocalPort();
  ASSERT_TRUE(link->StartClient(error)) << error;
  ASSERT_TRUE(PumpUntil([&] { return link->networkManager()->layer().IsConnectedClient(); }));
  ASSERT_EQ(host.connected.size(), 1u);
  MultiplayerPingScreen* watchdog = MakeWatchdog();
  Frames(1);
  ASSERT_TRUE(PumpUntil([&] { return host.pingSenders.size() == 1; }));
  EXPECT_EQ(host.pingSenders[0], host.connected[0]) << "sent by the second player";
  EXPECT_FALSE(hub->SafeSecondPlayerConnected);
  ASSERT_TRUE(
      host.layer.SendClientRpc(WATCHDOG_ID, "MultiplayerPingScreen.ReceivePingFromServer", {}, host.connected[0]));
  ASSERT_TRUE(PumpUntil([&] { return hub->SafeSecondPlayerConnected; }));
  EXPECT_EQ(watchdog->timerTimeout(), 0);
}

// What the host alone knows in the tunnels (the survivor's light, the train called) is written
// by the host only: a forged second player's writes are refused and counted, the host's own
// writes reach the second player.
TEST_F(LinkTest, OnlyTheHostWritesTheTunnelsLightAndTrain) {
  constexpr uint64_t MANAGER_ID = 4243;
  MakeLink();
  std::string error;
  ASSERT_TRUE(link->StartHost(error)) << error;
  GameObject* o = scene().CreateObject("Multiplayer Enemy Manager");
  o->SetActive(false);
  auto* manager = o->AddComponent<TunnelsMultiplayerEnemyManager>();
  o->AddComponent<NetworkObject>()->sceneId = MANAGER_ID;
  o->SetActive(true);

  OtherInstance& forged = Other();
  ASSERT_TRUE(forged.layer.RegisterObject(MANAGER_ID, [](ClientId) {}, error)) << error;
  // The forged side claims both values are anybody's to write.
  NetworkVariable<bool> light{{NetWritePermission::Everyone, NetChannel::Reliable}, false};
  NetworkVariable<bool> train{{NetWritePermission::Everyone, NetChannel::Reliable}, false};
  ASSERT_TRUE(light.Bind(forged.layer, MANAGER_ID, "TunnelsMultiplayerEnemyManager.PlayerHasLight", error)) << error;
  ASSERT_TRUE(train.Bind(forged.layer, MANAGER_ID, "TunnelsMultiplayerEnemyManager.Finished", error)) << error;
  ASSERT_TRUE(forged.Join(HostPort(), "1.97"));
  ASSERT_TRUE(PumpUntil([&] { return forged.connected.size() == 1; }));

  const uint64_t refusedBefore = link->networkManager()->layer().Stats().refused;
  light.Set(true);
  train.Set(true);
  Settle();
  EXPECT_FALSE(manager->PlayerHasLight.Value());
  EXPECT_FALSE(manager->Finished.Value());
  EXPECT_EQ(link->networkManager()->layer().Stats().refused, refusedBefore + 2);

  light.Set(false);
  train.Set(false);
  Settle();
  manager->PlayerHasLight.Set(true);
  manager->Finished.Set(true);
  EXPECT_TRUE(PumpUntil([&] { return light.Value() && train.Value(); })) << "the host's writes reach the second player";
}

// Object groups in a two-player game: the host picks once the second player is connected,
// the disabler switches the others off on both sides, one object per send interval; the
// flagged groups are emptied by each side alone.
class ObjectGroupLinkTest : public LinkTest {
 protected:
  void Play(bool horrific) {
    constexpr uint64_t DISABLER_ID = 4244;
    MakeSettings()->SetHorrificMode(horrific);
    MakeLink();
    GameNetworking::OnClientConnectedCallback = [&](ClientId id) { link->SecondPlayerId = id; };
    std::string error;
    ASSERT_TRUE(link->StartHost(error)) << error;
    hub = Make<GenericManager>("Game Manager");
    GameObject* d = scene().CreateObject("Synced Item Disabler");
    d->SetActive(false);
    auto* disabler = d->AddComponent<SyncedItemDisabler>();
    disabler->sendInterval = 0.2f;
    d->AddComponent<NetworkObject>()->sceneId = DISABLER_ID;
    d->SetActive(true);
    hub->syncedItemDisabler = disabler;

    auto group = [&](const std::string& name, int count, uint64_t firstId) {
      GameObject* g = scene().CreateObject(name);
      g->SetActive(false);
      auto* og = g->AddComponent<ObjectGroup>();
      for (int i = 0; i < count; ++i) {
        GameObject* o = scene().CreateObject(name + " " + std::to_string(i + 1));
        o->SetActive(false);
        if (firstId) o->AddComponent<NetworkObject>()->sceneId = firstId + static_cast<uint64_t>(i);
        o->SetActive(true);
        og->objects.emplace_back(o);
      }
      return og;
    };
    ObjectGroup* stains = group("Stain", 6, 5001);
    ObjectGroup* horrificGone = group("Horrific Gone", 2, 0);
    horrificGone->disableOnMultiplayer = true;
    ObjectGroup* anyGone = group("Any Gone", 2, 0);
    anyGone->disableOnAnyMultiplayer = true;
    for (ObjectGroup* og : {stains, horrificGone, anyGone}) og->gameObject().SetActive(true);
    Frames(2);
    auto activeCount = [](const ObjectGroup* og) {
      int n = 0;
      for (const Handle<GameObject>& o : og->objects) n += o->activeSelf() ? 1 : 0;
      return n;
    };
    EXPECT_EQ(activeCount(anyGone), 0) << "emptied in every two-player game";
    EXPECT_EQ(activeCount(horrificGone), horrific ? 0 : 2);
    EXPECT_EQ(activeCount(stains), 6) << "nothing is picked before the second player is there";

    // The second player's instance: records what the host tells it to switch.
    OtherInstance& second = Other();
    std::vector<uint64_t> switchedOff;
    ASSERT_TRUE(second.layer.RegisterObject(DISABLER_ID, [](ClientId) {}, error)) << error;
    for (const char* rpc : {"SyncedItemDisabler.EnableObject", "SyncedItemDisabler.DisableObject"})
      ASSERT_TRUE(second.layer.RegisterRpc(DISABLER_ID, rpc, RpcKind::Client, NetChannel::Reliable,
                                           {NetValueType::ObjectRef}, [&, rpc](const RpcContext&, const std::vector<NetValue>& a) {
                                             EXPECT_STREQ(rpc, "SyncedItemDisabler.DisableObject");
                                             switchedOff.push_back(std::get<NetObjectRef>(a[0]).id);
                                           }, error))
          << error;
    ASSERT_TRUE(second.Join(HostPort(), "1.97"));
    ASSERT_TRUE(PumpUntil([&] { return link->SecondPlayerId != 0; }));
    hub->SafeSecondPlayerConnected = true;
    Frames(1);
    // Five of six go, one every 0.2 s: not all of them in the first 0.5 s.
    Run(0.5f);
    Settle();
    EXPECT_GE(switchedOff.size(), 1u);
    EXPECT_LT(switchedOff.size(), 5u) << "the changes are spread over the send interval";
    Run(1);
    Settle();
    Frames(1);
    ASSERT_EQ(switchedOff.size(), 5u);
    EXPECT_EQ(activeCount(stains), 1) << "the host switches its own objects off when the RPCs run";
    for (const Handle<GameObject>& o : stains->objects) {
      const uint64_t id = o->GetComponent<NetworkObject>()->sceneId;
      EXPECT_EQ(std::count(switchedOff.begin(), switchedOff.end(), id), o->activeSelf() ? 0 : 1) << o->name;
    }
    link->StopNetworking();
  }
};

TEST_F(ObjectGroupLinkTest, ClassicGameEmptiesOnlyTheGroupsForAnyTwoPlayerGame) { Play(false); }
TEST_F(ObjectGroupLinkTest, HorrificGameAlsoEmptiesTheGroupsForHorrificGames) { Play(true); }

}  // namespace
}  // namespace lurk
