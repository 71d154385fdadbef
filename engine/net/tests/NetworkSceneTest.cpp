// Network objects and behaviours in scenes: two managers in one engine, each covering a scene
// of its own, pumped by the engine's frame.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/NetworkVariable.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;

// Test behaviour whose handlers only record what arrives, so a test can compare both sides. The
// using lines make the base's send functions public here, so test bodies can call them directly.
class Lamp : public NetworkBehaviour {
 public:
  Lamp() : NetworkBehaviour("Lamp") {
    DeclareClientRpc("SwitchRPC", NetChannel::ReliableSequenced, &Lamp::SwitchRPC);
    DeclareClientRpc("LabelRPC", NetChannel::Reliable, &Lamp::LabelRPC);
    DeclareServerRpc("ReceiveRequest", NetChannel::Reliable, &Lamp::ReceiveRequest);
    DeclareVariable("brightness", brightness);
    DeclareVariable("target", target);
  }
  void SwitchRPC(bool on, uint8_t level) {
    switchCalls.push_back({on, level});
  }
  void LabelRPC(std::string text, NetObjectRef other) {
    label = text;
    labelRef = other;
  }
  // Stores the sender next to the value, so a test can check that the host credits the call to the
  // right client.
  void ReceiveRequest(int32_t value) { requests.push_back({RpcSender(), value}); }

  using NetworkBehaviour::SendClientRpc;
  using NetworkBehaviour::SendClientRpcTo;
  using NetworkBehaviour::SendServerRpc;

  // Starts at 1.0 and takes writes from the host alone, while target below accepts them from
  // either side; the first test relies on that difference.
  NetworkVariable<float> brightness{{NetWritePermission::HostOnly, NetChannel::Reliable}, 1.0f};
  NetworkVariable<glm::vec3> target{{NetWritePermission::Everyone, NetChannel::ReliableSequenced}};
  std::vector<std::pair<bool, uint8_t>> switchCalls;
  std::vector<std::pair<ClientId, int32_t>> requests;
  std::string label;
  NetObjectRef labelRef;
};

// One instance: a scene with a lamp object (inactive, as level objects often are) whose
// child holds a second lamp, and a manager covering that scene.
struct Side {
  // Host and client build the same layout. The child gets a Lamp but no NetworkObject, so it
  // depends on the parent's for its networking.
  explicit Side(const char* name) : scene(name), manager(&scene) {
    GameObject* o = scene.CreateObject("Lamp");
    o->SetActive(false);
    net = o->AddComponent<NetworkObject>();
    // The id is equal on both sides, which lets a message about the host's lamp find the client's.
    net->sceneId = 500;
    lamp = o->AddComponent<Lamp>();
    GameObject* child = scene.CreateObject("Bulb", &o->transform());
    childLamp = child->AddComponent<Lamp>();
    // Only notes the name instead of loading, so a scene switch leaves the test scene and the
    // pointers below in place. The lambda holds this, so a Side must stay where it was built.
    manager.sceneLoader = [this](const std::string& s) { loaded.push_back(s); };
  }
  // Must stay declared before manager: the manager's constructor takes the scene's address, and
  // reverse destruction then removes the manager first.
  Scene scene;
  NetworkManager manager;
  NetworkObject* net;
  Lamp* lamp;
  Lamp* childLamp;
  std::vector<std::string> loaded;
};

class NetworkSceneTest : public ::testing::Test {
 protected:
  // The host starts first because the client needs the port its transport really got. The callback
  // is set before StartClient so the connection cannot be missed, and a nonzero connectedAs marks
  // it as complete.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host.manager.StartHost({}, error)) << error;
    TransportConfig c;
    c.port = host.manager.layer().transport().LocalPort();
    client.manager.OnClientConnected = [this](ClientId id) { connectedAs = id; };
    ASSERT_TRUE(client.manager.StartClient(c, error)) << error;
    ASSERT_TRUE(TickUntil([&] { return connectedAs != 0; }));
  }
  // The engine's frame pumps both managers.
  template <class F>
  bool TickUntil(F done) {
    // The deadline is wall-clock time, while each turn advances the engine by 16 ms. The condition
    // is tested before ticking, so one that already holds costs no frame, and a timeout returns
    // false instead of hanging the test.
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine.Tick(0.016f);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Declared before both sides, so it is built before their scenes and managers and destroyed
  // after them.
  Engine engine;
  Side host{"Host"};
  Side client{"Client"};
  ClientId connectedAs = 0;
};

// Sends in both directions between lamps whose objects are inactive, and checks that calls
// breaking a declared rule return false at the sender.
TEST_F(NetworkSceneTest, RpcsAndVariablesReachBehavioursOfInactiveObjects) {
  ASSERT_FALSE(client.lamp->gameObject().activeInHierarchy());
  EXPECT_TRUE(client.lamp->IsSpawned());
  EXPECT_TRUE(client.net->IsSpawned());
  EXPECT_TRUE(client.lamp->IsClient());
  EXPECT_TRUE(host.lamp->IsHost());

  EXPECT_TRUE(host.lamp->SendClientRpc("SwitchRPC", true, 3));  // a plain int for a byte
  EXPECT_TRUE(host.childLamp->SendClientRpcTo(connectedAs, "LabelRPC", "ward", NetObjectRef{500}));
  EXPECT_TRUE(host.lamp->brightness.Set(0.25f));
  // The calls use different channels, so the wait asks for all three results rather than relying
  // on their order.
  ASSERT_TRUE(TickUntil([&] {
    return !client.lamp->switchCalls.empty() && client.childLamp->label == "ward" &&
           client.lamp->brightness.Value() == 0.25f;
  }));
  EXPECT_EQ(client.lamp->switchCalls.front(), std::make_pair(true, uint8_t(3)));
  EXPECT_EQ(host.lamp->switchCalls.size(), 1u);  // to everyone runs on the host too
  EXPECT_TRUE(client.lamp->label.empty());       // the child lamp is a member of its own
  EXPECT_EQ(client.childLamp->labelRef, NetObjectRef{500});

  EXPECT_FALSE(client.lamp->SendClientRpc("SwitchRPC", false, 1));  // clients send no client RPCs
  EXPECT_FALSE(client.lamp->brightness.Set(0.9f));                   // host only
  // A uint8_t ends at 255, so 300 has to be refused rather than wrapped to 44.
  EXPECT_FALSE(host.lamp->SendClientRpc("SwitchRPC", true, 300));    // not a byte
  EXPECT_FALSE(host.lamp->SendClientRpc("NoSuchRPC"));

  // Goes out from the child lamp, so it must arrive at the host's child lamp and leave the
  // parent's request list empty.
  EXPECT_TRUE(client.childLamp->SendServerRpc("ReceiveRequest", 8));
  EXPECT_TRUE(client.lamp->target.Set(glm::vec3(1, 2, 3)));
  ASSERT_TRUE(TickUntil([&] { return !host.childLamp->requests.empty() && host.lamp->target.Value() == glm::vec3(1, 2, 3); }));
  EXPECT_EQ(host.childLamp->requests.front(), std::make_pair(connectedAs, int32_t(8)));
  EXPECT_TRUE(host.lamp->requests.empty());
}

// The host owns the object at first, and a client cannot take it even for itself. The refused
// attempt must leave no trace: the callback list ends with exactly one entry, from the host's
// change.
TEST_F(NetworkSceneTest, OwnershipChangesOnTheHostAndIsSeenEverywhere) {
  std::vector<ClientId> seen;
  client.net->onOwnerChanged = [&](ClientId o) { seen.push_back(o); };
  EXPECT_TRUE(host.net->IsOwner());
  EXPECT_FALSE(client.net->ChangeOwnership(connectedAs));
  ASSERT_TRUE(host.net->ChangeOwnership(connectedAs));
  // The client learns of the new owner only through pumped messages, so its view needs a wait.
  ASSERT_TRUE(TickUntil([&] { return client.lamp->IsOwner(); }));
  EXPECT_EQ(seen, std::vector<ClientId>{connectedAs});
  EXPECT_FALSE(host.lamp->IsOwner());
  EXPECT_EQ(host.lamp->OwnerClientId(), connectedAs);
}

TEST_F(NetworkSceneTest, SceneSwitchLoadsTheSceneOnEveryInstance) {
  // The list is static and so shared by both managers; it is emptied at the end to keep it out of
  // other tests.
  SceneManager::SetBuildScenes({"Menu", "Farm"});
  ASSERT_TRUE(host.manager.SwitchScene("Farm"));
  ASSERT_TRUE(TickUntil([&] { return !client.loaded.empty(); }));
  EXPECT_EQ(host.loaded, std::vector<std::string>{"Farm"});
  EXPECT_EQ(client.loaded, std::vector<std::string>{"Farm"});

  // A name from the other side is a build scene's name or nothing, never a path.
  EXPECT_FALSE(host.manager.SwitchScene("../../../home/player/notes.json"));
  // Calling the layer directly goes around the manager's own name check, so the receiving side has
  // to reject these names itself. "farm" differs from "Farm" only in case and must not match.
  for (const char* name : {"../../../home/player/notes.json", "/etc/x.json", "farm"}) {
    ASSERT_TRUE(host.manager.layer().SwitchScene(name));
  }
  // A valid switch sent last serves as a marker: once it is recorded, the client's list must hold
  // Farm and Menu and nothing between them.
  ASSERT_TRUE(host.manager.SwitchScene("Menu"));
  ASSERT_TRUE(TickUntil([&] { return client.loaded.size() == 2; }));
  EXPECT_EQ(client.loaded, (std::vector<std::string>{"Farm", "Menu"}));
  SceneManager::SetBuildScenes({});
}

TEST_F(NetworkSceneTest, DestroyedObjectsLeaveAndTheirIdCanBeTakenAgain) {
  Destroy(&client.lamp->gameObject());
  engine.Tick(0.016f);
  EXPECT_FALSE(client.net->IsSpawned());
  host.lamp->SendClientRpc("SwitchRPC", true, 1);
  // The host still has its lamp and keeps sending. The client counts a message for an object it
  // lacks, which gives the test something to wait for.
  ASSERT_TRUE(TickUntil([&] { return client.manager.Stats().unknownTarget >= 1; }));
  EXPECT_TRUE(client.lamp->switchCalls.empty());

  // A new object with the same id (as after a scene reload) takes the place.
  GameObject* again = client.scene.CreateObject("Lamp again");
  again->AddComponent<NetworkObject>()->sceneId = 500;
  Lamp* fresh = again->AddComponent<Lamp>();
  // Level 2 tells this call from the earlier one with level 1, so the check below also shows that
  // the lost call is not replayed to the new object.
  host.lamp->SendClientRpc("SwitchRPC", true, 2);
  ASSERT_TRUE(TickUntil([&] { return !fresh->switchCalls.empty(); }));
  EXPECT_EQ(fresh->switchCalls.front().second, 2);
}

// No host or client is started here, so this covers spawning and variables offline. The manager is
// held by pointer so it can be destroyed while its scene and objects live on.
TEST(NetworkSceneSetup, DuplicateIdsSpawnOnceAndTheManagerMayGoFirst) {
  Engine engine;
  Scene scene("Dup");
  auto manager = std::make_unique<NetworkManager>(&scene);
  GameObject* a = scene.CreateObject("A");
  NetworkObject* first = a->AddComponent<NetworkObject>();
  first->sceneId = 9;
  Lamp* lamp = a->AddComponent<Lamp>();
  GameObject* b = scene.CreateObject("B");
  NetworkObject* second = b->AddComponent<NetworkObject>();
  second->sceneId = 9;
  manager->Pump();
  // Comparing two bools for inequality means exactly one is spawned, without fixing which of them
  // wins.
  EXPECT_NE(first->IsSpawned(), second->IsSpawned());
  EXPECT_TRUE(lamp->brightness.Set(0.5f));  // offline: applied here
  manager.reset();
  // Objects that outlive the manager must read as not spawned, and their variables must still take
  // local writes.
  EXPECT_FALSE(first->IsSpawned());
  EXPECT_FALSE(lamp->IsSpawned());
  EXPECT_TRUE(lamp->brightness.Set(0.75f));
  EXPECT_EQ(lamp->brightness.Value(), 0.75f);
}

TEST(NetworkSceneSetup, SceneFilesSetTheSceneId) {
  Engine engine;
  // Has to come before the load, since the scene text names the component type as a string.
  RegisterNetworkComponents(ComponentRegistry::Global());
  Scene scene("Loaded");
  std::string error;
  ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Door", "active": false,
      "components": [{"type": "NetworkObject", "sceneId": 77}]}]})", "door.json", scene, error)) << error;
  // The door is inactive in the text, so the search passes true to include it.
  NetworkObject* o = scene.FindObjectOfType<NetworkObject>(true);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->sceneId, 77u);
}

}  // namespace
}  // namespace lurk
