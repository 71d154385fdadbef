/*
 * Checks the link object and the components around it inside one process. No test here starts a
 * host or a client, so the second player's arrival is played by setting the hub's flag by hand.
 * The tests share the static registration in GameNetworking::Instance, which a link fills when it
 * is made and clears when it is destroyed; FIRST_INIT flips along with it. The last two tests go
 * through scene text and a direct RPC call, so that loading and the check of incoming placements
 * are covered without a socket.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Rotation.h"
#include "engine/core/SceneLoader.h"
#include "engine/net/NetworkObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/GenericManager.h"
#include "game/core/UiController.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/net/GameNetworking.h"
#include "game/net/MultiplayerPingScreen.h"
#include "game/net/NetRefusals.h"
#include "game/net/SyncedItemDisabler.h"

namespace lurk {
namespace {

class GameNetworkingTest : public GameTest {};

TEST_F(GameNetworkingTest, OnePlayerGamesAreOffAndNeverHorrificOnline) {
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF) << "no link object";
  EXPECT_FALSE(GameNetworking::HorrificOnline());
  // Stored before MakeSettings, so that the settings come up in horrific mode. The assertion below
  // proves it, which leaves the missing network role as the only reason for HorrificOnline to be
  // false.
  prefs->SetInt("Obscure Mode", 1);
  MakeSettings();
  ASSERT_TRUE(GameSettings::Instance->HorrificMode());
  Make<GameNetworking>("Network Link");
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF) << "a link that neither hosts nor joins";
  EXPECT_FALSE(GameNetworking::HorrificOnline());
}

TEST_F(GameNetworkingTest, ChannelsAndReplicatedVariableSettings) {
  EXPECT_STREQ(GameNetworking::RELIABLE, "Reliable");
  EXPECT_STREQ(GameNetworking::RELIABLE_SEQUENCED, "ReliableSequenced");
  EXPECT_STREQ(GameNetworking::UNRELIABLE, "Unreliable");
  struct Case {
    // A reference, so a row reads the shared constant itself and not a copy of it.
    const ReplicatedVariableSettings& settings;
    ReplicatedPermission write;
    const char* channel;
  };
  const Case cases[] = {
      {GameNetworking::CLIENT_RELIABLE, ReplicatedPermission::Everyone, "Reliable"},
      {GameNetworking::SERVER_RELIABLE, ReplicatedPermission::HostOnly, "Reliable"},
      {GameNetworking::CLIENT_RELIABLE_SEQUENCED, ReplicatedPermission::Everyone, "ReliableSequenced"},
      {GameNetworking::SERVER_RELIABLE_SEQUENCED, ReplicatedPermission::HostOnly, "ReliableSequenced"},
      {GameNetworking::CLIENT_UNRELIABLE, ReplicatedPermission::Everyone, "Unreliable"},
      {GameNetworking::SERVER_UNRELIABLE, ReplicatedPermission::HostOnly, "Unreliable"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.settings.readPermission, ReplicatedPermission::Everyone) << c.channel;
    EXPECT_EQ(c.settings.writePermission, c.write) << c.channel;
    EXPECT_EQ(c.settings.channel, c.channel);
  }
}

TEST_F(GameNetworkingTest, DeferredSetUpRunsOnceWhenTheSecondPlayerIsSafelyConnected) {
  auto* link = Make<GameNetworking>("Network Link");
  auto* hub = Make<GenericManager>("Game Manager");
  int runs = 0;
  link->CallWhenPlayer2Connected([&] { ++runs; });
  // A full second with the flag still down shows that the call waits for the flag and not for a
  // number of frames.
  Run(1);
  EXPECT_EQ(runs, 0);
  hub->SafeSecondPlayerConnected = true;
  Frames(1);
  EXPECT_EQ(runs, 1);
  // More frames with the flag still up: a callback left in the queue after its run would raise the
  // count to 2 here.
  Run(1);
  EXPECT_EQ(runs, 1);

  // The flag has to drop before the second registration, or that callback would be due on the next
  // frame. It rises again only after StopNetworking, so a count still at 1 can only mean that the
  // waiting call was dropped.
  hub->SafeSecondPlayerConnected = false;
  link->CallWhenPlayer2Connected([&] { ++runs; });
  link->StopNetworking();
  hub->SafeSecondPlayerConnected = true;
  Run(1);
  EXPECT_EQ(runs, 1) << "stopping the link cancels what waited for the second player";
}

TEST_F(GameNetworkingTest, ALinkReplacedInOneFrameLeavesExactlyOneRegistered) {
  auto* first = Make<GameNetworking>("Network Link");
  auto* copy = Make<GameNetworking>("Network Link copy");
  EXPECT_FALSE(copy->IsAlive()) << "a later copy destroys itself";
  EXPECT_EQ(GameNetworking::Instance.Get(), first);
  EXPECT_FALSE(GameNetworking::FIRST_INIT) << "the removed copy leaves the live link's set-up alone";

  // No frame passes between this and the next Make, which is the case under test: the new link
  // must find the registration free at once, or it would take itself for a later copy and be
  // destroyed.
  Destroy(&first->gameObject());
  EXPECT_FALSE(GameNetworking::Instance) << "cleared the moment the old link is destroyed";
  EXPECT_TRUE(GameNetworking::FIRST_INIT);
  auto* fresh = Make<GameNetworking>("Network Link");
  EXPECT_EQ(GameNetworking::Instance.Get(), fresh);
  EXPECT_FALSE(GameNetworking::FIRST_INIT);
  // Lets the frame end after the replacement; the old link's removal must not wipe the
  // registration that the new one has made.
  Frames(1);
  EXPECT_EQ(GameNetworking::Instance.Get(), fresh);
  // Searches the persistent scene, where the links live, rather than the test's own scene.
  EXPECT_EQ(engine->PersistentScene().FindObjectsOfType<GameNetworking>().size(), 1u);
}

TEST_F(GameNetworkingTest, SceneDataSetsTheLinkAndTheWatchdog) {
  const std::string text = R"({ "objects": [
    { "name": "Network Link", "components": [
      { "type": "GameNetworking", "listenAddress": "0.0.0.0", "listenPort": 7700 } ] },
    { "name": "UI", "components": [ { "type": "UiController" } ] },
    { "name": "Panel", "components": [ { "type": "CanvasGroup" } ] },
    { "name": "Ping Screen", "components": [ { "type": "NetworkObject", "sceneId": 9 },
      { "type": "MultiplayerPingScreen", "canvasGroup": "Panel", "uiController": "UI" } ] } ] })";
  std::string error;
  ASSERT_TRUE(LoadSceneText(text, "link.json", scene(), error)) << error;
  GameNetworking* link = GameNetworking::Instance.Get();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->listenAddress, "0.0.0.0");
  EXPECT_EQ(link->listenPort, 7700);
  auto* watchdog = scene().FindObjectsOfType<MultiplayerPingScreen>(true).at(0);
  // The scene text gives only object names, "Panel" and "UI"; the loader has to turn them into the
  // components of the fields' types on those objects.
  EXPECT_EQ(watchdog->canvasGroup.Get(), scene().Find("Panel")->GetComponent<CanvasGroup>());
  EXPECT_EQ(watchdog->uiController.Get(), scene().Find("UI")->GetComponent<UiController>());
}

// A placement from the host (a jerrycan put down) moves the object it names; one outside the
// level or not a number, or for an object this scene does not have, moves nothing and is
// counted.
TEST_F(GameNetworkingTest, APlacementFromTheHostIsCheckedBeforeItMovesAnything) {
  auto* disabler = Make<SyncedItemDisabler>("Synced Items");
  GameObject* can = scene().CreateObject("Can");
  can->AddComponent<NetworkObject>()->sceneId = 1004;
  const glm::vec3 start(1, 0, 2);
  can->transform().SetPosition(start);
  // The refusal count is static and outlives a test, so it starts from zero here for the totals
  // below to hold.
  NetRefusals::Reset();
  const float nan = std::nanf("");
  struct Case {
    uint64_t id;
    glm::vec3 pos, rot;
    bool moves;
  };
  const Case cases[] = {
      {1004, {5, 0.5f, -3}, {0, 90, 0}, true},
      {1004, {nan, 0, 0}, {0, 0, 0}, false},
      {1004, {0, 0, 5000}, {0, 0, 0}, false},
      {1004, {5, 0, 5}, {0, nan, 0}, false},
      {77, {5, 0, 5}, {0, 0, 0}, false},
  };
  int refusals = 0;
  for (const Case& c : cases) {
    // Only the position is put back, so that a refused row is measured against the start and not
    // against the last accepted placement. The rotation is left alone for the check after the
    // loop.
    can->transform().SetPosition(start);
    disabler->SetObjectTransformRPC(NetObjectRef{c.id}, c.pos, c.rot);
    const glm::vec3 at = can->transform().position();
    EXPECT_EQ(at == c.pos, c.moves) << c.id << " " << c.pos.x << "," << c.pos.z;
    if (!c.moves) {
      // Needed besides the comparison above: NaN equals nothing, so for the NaN position "at ==
      // c.pos" would be false even if the object had been moved there.
      EXPECT_EQ(at, start);
    }
    refusals += c.moves ? 0 : 1;
    // Compared after each row, so the total must go 0, 1, 2, 3, 4: one refusal per bad placement
    // and none for the good one.
    EXPECT_EQ(NetRefusals::Total(), refusals);
  }
  // The first row turned the can to 90 degrees. Had a later row with zero rotation got through,
  // this would read 0.
  EXPECT_NEAR(Rotation::ToEuler(can->transform().rotation()).y, 90, 0.01f) << "only the first one turned it";
}

}  // namespace
}  // namespace lurk
