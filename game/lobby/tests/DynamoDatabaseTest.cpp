// The lobby wrapper against the real lobby and relay services, run in-process on loopback.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "tests/support/LoopbackPort.h"
#include "engine/lobby/LobbyClient.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkLayer.h"
#include "engine/wire/ServerInfo.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/core/GameSettings.h"
#include "game/lobby/ClientJoiner.h"
#include "game/lobby/DynamoDatabase.h"
#include "game/net/NetRefusals.h"
#include "game/net/GameNetworking.h"
#include "services/ServiceLog.h"
#include "services/lobby/LobbyServer.h"
#include "services/relay/RelayServer.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;

// A service running on a thread of its own until destroyed.
template <class Server, class Options>
class Running {
 public:
  // Start runs on the test's own thread, so Port() can be read as soon as the constructor returns;
  // just the serving loop moves to the new thread.
  explicit Running(Options options) : server(std::move(options)) {
    std::string error;
    EXPECT_TRUE(server.Start(error)) << error;
    _thread = std::thread([this] { server.Run(_stop); });
  }
  ~Running() {
    // The flag has to be set before the join, which would otherwise wait for a loop that has no
    // reason to end. Joining here also keeps server and _stop alive for as long as the thread uses
    // them.
    _stop = true;
    _thread.join();
  }
  Server server;

 private:
  std::atomic<bool> _stop{false};
  std::thread _thread;
};
using Lobby = Running<LobbyServer, LobbyOptions>;
using Relay = Running<RelayServer, RelayOptions>;

std::unique_ptr<Lobby> StartLobby() {
  LobbyOptions options;
  // Port 0 lets the system pick a free port, which the tests read back through Port().
  options.port = 0;
  return std::make_unique<Lobby>(options);
}

std::unique_ptr<Relay> StartRelay() {
  RelayOptions options;
  options.port = 0;
  options.log = false;
  return std::make_unique<Relay>(options);
}

// Builds a record that passes the version check, with addresses from ranges reserved for
// documentation. Even levels are Horrific, so Match("XYZ", 2) differs from Match("ABC", 1) in the
// flag as well as in name and level.
MatchData Match(const std::string& name, int level) {
  MatchData m;
  m.name = name;
  m.address = "203.0.113.7";
  m.addressRelay = "198.51.100.9";
  m.port = 40000;
  m.portRelay = 8888;
  m.version = "1.97";
  m.horrificMode = level % 2 == 0;
  m.levelId = level;
  return m;
}

class DynamoDatabaseTest : public GameTest {
 protected:
  DynamoDatabaseTest() { SetServiceLogQuiet(true); }
  // The statics outlive a test, and the relay test expects ServerIp to start empty, so they are
  // cleared here. The endpoint hook may also still refer to a local variable of the finished test
  // body.
  ~DynamoDatabaseTest() override {
    engine.reset();
    DynamoDatabase::ServerIp.clear();
    DynamoDatabase::ServerPort.clear();
    DynamoDatabase::AvailableAddresses.clear();
    DynamoDatabase::OnRemoteAddressReceived = nullptr;
  }

  // Replaces db, so the helpers below query the database made last.
  DynamoDatabase* MakeDatabase(uint16_t lobbyPort) {
    db = Make<DynamoDatabase>("Lobby Wrapper");
    ServerInfo info;
    info.matchmaker = "127.0.0.1:" + std::to_string(lobbyPort);
    db->UseServerInfo(info);
    return db;
  }

  // Frames (with a little real time each) until `done` or 5 s.
  bool FramesUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // The condition is checked before the deadline and before the first frame, so one that already
    // holds costs no frame. The sleep gives the service threads time to answer between frames.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frames(1);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  struct GameAnswer {
    std::optional<MatchData> match;
    DynamoQueryState state = DynamoQueryState::RUNNING;
  };
  // Turns the callback into a return value by running frames until it has fired. RUNNING stands
  // for no answer yet, so a query that never reports a final state fails the expectation after 5
  // s.
  GameAnswer GetGame(const std::string& name) {
    GameAnswer answer;
    db->GetGame(name, [&](std::optional<MatchData> m, DynamoQueryState s) { answer = {std::move(m), s}; });
    EXPECT_TRUE(FramesUntil([&] { return answer.state != DynamoQueryState::RUNNING; }));
    return answer;
  }
  struct ListAnswer {
    std::vector<MatchData> matches;
    DynamoQueryState state = DynamoQueryState::RUNNING;
  };
  // Waits in the same way as GetGame. The state has to be checked along with the list, because an
  // empty list can come from success or from failure.
  ListAnswer GetGameList() {
    ListAnswer answer;
    db->GetGameList([&](std::vector<MatchData> m, DynamoQueryState s) { answer = {std::move(m), s}; });
    EXPECT_TRUE(FramesUntil([&] { return answer.state != DynamoQueryState::RUNNING; }));
    return answer;
  }

  DynamoDatabase* db = nullptr;
};

TEST_F(DynamoDatabaseTest, PublishesFindsListsAndDeletesMatches) {
  auto lobby = StartLobby();
  MakeDatabase(lobby->server.Port());
  ASSERT_TRUE(FramesUntil([&] { return db->matchmaker().IsReady(); })) << db->matchmaker().LastError();

  EXPECT_EQ(GetGameList().state, DynamoQueryState::COMPLETED) << "an empty list is an answer";
  // Nothing waits for the pushes to finish. The lookup that follows must still find the record, so
  // the requests have to take effect in the order they were made.
  db->PushGame(Match("ABC", 1));
  db->PushGame(Match("XYZ", 2));
  GameAnswer found = GetGame("ABC");
  EXPECT_EQ(found.state, DynamoQueryState::COMPLETED);
  EXPECT_EQ(found.match, Match("ABC", 1));
  ListAnswer all = GetGameList();
  EXPECT_EQ(all.state, DynamoQueryState::COMPLETED);
  // The whole records are compared, in the order they were created.
  EXPECT_EQ(all.matches, (std::vector<MatchData>{Match("ABC", 1), Match("XYZ", 2)}));

  // Only the match created last goes.
  db->DeleteGame();
  GameAnswer gone = GetGame("XYZ");
  // A missing name is a fault, whereas the empty list above was a completed answer.
  EXPECT_EQ(gone.state, DynamoQueryState::FAULTED) << "no match of that name";
  EXPECT_FALSE(gone.match);
  EXPECT_EQ(GetGameList().matches, std::vector<MatchData>{Match("ABC", 1)});
}

TEST_F(DynamoDatabaseTest, QueriesFaultWhenTheLobbyIsDownOrGoesAway) {
  // Nothing listens on this port, so the push has nowhere to go and the queries after it must
  // report a fault instead of waiting forever.
  MakeDatabase(UnusedLoopbackPort(SOCK_STREAM));
  db->PushGame(Match("ABC", 1));
  EXPECT_EQ(GetGame("ABC").state, DynamoQueryState::FAULTED);
  ListAnswer none = GetGameList();
  EXPECT_EQ(none.state, DynamoQueryState::FAULTED);
  EXPECT_TRUE(none.matches.empty());
  db->DeleteGame();
  // After this db points to a destroyed object until MakeDatabase assigns the new one.
  Destroy(&db->gameObject());

  auto lobby = StartLobby();
  MakeDatabase(lobby->server.Port());
  ASSERT_TRUE(FramesUntil([&] { return db->matchmaker().IsReady(); }));
  db->PushGame(Match("ABC", 1));
  EXPECT_EQ(GetGame("ABC").state, DynamoQueryState::COMPLETED);
  // Destroying the lobby joins its thread, so the service has ended before the next query is sent.
  // The same lookup that just succeeded now has to fault.
  lobby.reset();
  EXPECT_EQ(GetGame("ABC").state, DynamoQueryState::FAULTED);
}

TEST_F(DynamoDatabaseTest, RelayChoiceUsesTheFirstEntryAtOnceAndSkipsFailedPings) {
  auto relay = StartRelay();
  db = Make<DynamoDatabase>("Lobby Wrapper");
  db->SetAvailableAddresses({});
  // One entry has no port at all and the other has nothing after the colon, so neither may be
  // chosen or start the updater.
  db->SetAvailableAddresses({"no-port", "127.0.0.1:"});
  EXPECT_FALSE(db->runningUpdater) << "nothing usable yet";
  EXPECT_TRUE(DynamoDatabase::ServerIp.empty());

  // The relay is reached over UDP, hence a datagram port here where the lobby test takes a stream
  // port.
  const std::string dead = std::to_string(UnusedLoopbackPort(SOCK_DGRAM));
  const std::string live = std::to_string(relay->server.Port());
  // The first entry is skipped as unusable, the second is chosen at once although nothing answers
  // there, and the third takes over when its ping comes back.
  db->SetAvailableAddresses({"no-port", "127.0.0.1:" + dead, "127.0.0.1:" + live});
  EXPECT_TRUE(db->runningUpdater);
  EXPECT_EQ(DynamoDatabase::ServerIp, "127.0.0.1");
  EXPECT_EQ(DynamoDatabase::ServerPort, dead) << "the first usable entry while the pings run";
  ASSERT_TRUE(FramesUntil([&] { return DynamoDatabase::ServerPort == live; }))
      << "a relay that does not answer has no reply time";

  db->SetAvailableAddresses({"127.0.0.1:1"});
  EXPECT_EQ(DynamoDatabase::AvailableAddresses, std::vector<std::string>{"127.0.0.1:1"});
  // The frames give a wrongly started second choice time to show; the new list is stored, but the
  // relay in use must stay.
  Frames(20);
  EXPECT_EQ(DynamoDatabase::ServerPort, live) << "a later list starts no new choice";
}

TEST_F(DynamoDatabaseTest, AHostThroughTheRelayHearsItsEndpointAndIsReachedThere) {
  auto relay = StartRelay();
  db = Make<DynamoDatabase>("Lobby Wrapper");
  auto* link = Make<GameNetworking>("Network Link");
  Frames(1);
  std::optional<HostPort> reported;
  // Set before StartHost so that the report cannot arrive while no hook is there to take it.
  DynamoDatabase::OnRemoteAddressReceived = [&](const HostPort& endpoint) { reported = endpoint; };
  link->transport.relayAddress = "127.0.0.1";
  link->transport.relayPort = relay->server.Port();
  std::string error;
  ASSERT_TRUE(link->StartHost(error)) << error;
  ASSERT_TRUE(FramesUntil([&] { return reported.has_value(); }));
  EXPECT_EQ(FirstDottedQuad(reported->host), "127.0.0.1");
  EXPECT_NE(reported->port, 0);

  // A second player reaches the host through the same relay at the reported endpoint.
  NetworkLayer second(std::make_unique<EnetTransport>());
  // This layer is used without GameNetworking around it, so the version payload has to be set by
  // hand.
  second.SetConnectionPayload(GameNetworking::VersionPayload());
  std::vector<ClientId> admitted;
  GameNetworking::OnClientConnectedCallback = [&](ClientId id) { admitted.push_back(id); };
  TransportConfig config;
  // Two endpoints are in play: the address and port name the host as the relay reported it, and
  // the relay fields name the relay that carries the traffic.
  config.address = reported->host;
  config.port = reported->port;
  config.relayAddress = "127.0.0.1";
  config.relayPort = relay->server.Port();
  ASSERT_TRUE(second.StartClient(config, error)) << error;
  EXPECT_TRUE(FramesUntil([&] {
    // Engine frames drive the host but not this separate layer, so it is pumped on every check.
    second.Pump();
    return second.IsConnectedClient();
  }));
  // Exactly one id may be reported. ServerCreator takes the first one as the second player's, so
  // the host itself must not appear here.
  EXPECT_EQ(admitted.size(), 1u);
  // The hook refers to the local vector and the fixture does not clear this one, so it has to go
  // before the test returns.
  GameNetworking::OnClientConnectedCallback = nullptr;
  link->StopNetworking();
}

// The join by name refuses a record of another version before it reads anything else (the
// Horrific flag stays this player's own), and a record left by a host that has gone ends the
// join after the time-out instead of "connected".
TEST_F(DynamoDatabaseTest, AJoinRefusesOtherVersionsAndGivesUpOnAHostThatHasGone) {
  auto lobby = StartLobby();
  auto relay = StartRelay();
  MakeDatabase(lobby->server.Port());
  auto* settings = Make<GameSettings>("Settings");
  auto* link = Make<GameNetworking>("Network Link");
  ASSERT_TRUE(FramesUntil([&] { return db->matchmaker().IsReady(); }));
  // The player's flag is off and the record's is on, so a value copied from the record would show.
  settings->SetHorrificMode(false);
  MatchData other = Match("OLD", 2);  // Horrific
  other.version = "1.96";
  db->PushGame(other);
  int connected = 0, failed = 0;
  // The total may already hold refusals from earlier, so the wait below looks for growth and not
  // for a fixed count.
  const int refusedBefore = NetRefusals::Total();
  ClientJoiner old(*db, "OLD", {}, {}, [&] { ++connected; }, nullptr, [&] { ++failed; });
  old.Start();
  ASSERT_TRUE(FramesUntil([&] { return NetRefusals::Total() > refusedBefore; }));
  EXPECT_FALSE(settings->HorrificMode()) << "nothing is taken from a record of another version";
  EXPECT_FALSE(link->IsClient());
  // Both joiners count into the same two variables, so the first is stopped before the second
  // starts.
  old.Stop();

  // A record whose host is gone: a port on the relay where no one answers.
  MatchData stale = Match("GONE", 1);
  stale.address = "127.0.0.1";
  stale.port = UnusedLoopbackPort(SOCK_DGRAM);
  stale.addressRelay = "127.0.0.1";
  // The relay itself is running, so the join fails for want of a host and not for want of a relay.
  stale.portRelay = relay->server.Port();
  db->PushGame(stale);
  ClientJoiner joiner(*db, "GONE", {}, {}, [&] { ++connected; }, nullptr, [&] { ++failed; });
  // One second keeps the time-out well inside the 5 s that FramesUntil allows.
  joiner.connectTimeOut = 1;
  joiner.Start();
  ASSERT_TRUE(FramesUntil([&] { return failed == 1; }));
  EXPECT_EQ(connected, 0) << "never connected without the host's approval";
  EXPECT_FALSE(link->IsClient()) << "the client is stopped";
}

TEST(StatusRecord, VersionRule) {
  struct Case {
    const char* version;
    std::optional<bool> outdated;
  };
  // The result has three states: true, false, and no value for text such as 1.9x that cannot be
  // read as a version. Comparing optionals keeps that last case apart from false.
  const Case cases[] = {{"1.98", true}, {"1.97", false}, {"1.9", false}, {"2.0", false}, {"1.9x", std::nullopt}};
  for (const Case& c : cases) {
    ServerInfo info;
    info.version = c.version;
    EXPECT_EQ(DynamoDatabase::IsBuildOutdated(info), c.outdated) << c.version;
  }
}

}  // namespace
}  // namespace lurk
