/*
 * Drives LobbyClient over loopback TCP in two ways: against FakeLobby, where the test itself reads
 * the request lines and writes the answers, and against a LobbyServer running on a thread of the
 * fixture. The first way checks exact lines, odd answers and timeouts; the second checks what
 * clients see of each other's matches and how they come back after a loss. The client works on its
 * own thread, so the tests poll for an effect with WaitFor or ResultOf rather than expect it right
 * after a call.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <thread>

#include "tests/support/LoopbackPort.h"
#include "engine/lobby/LobbyClient.h"
#include "services/ServiceLog.h"
#include "services/lobby/LobbyServer.h"
#include "services/tests/LineClient.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;

// Checks the condition before looking at the clock, so one that already holds returns at once. The
// condition may do work of its own, as ResultOf does when it collects results.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Waits for the result of one request, keeping the others.
std::optional<LobbyResult> ResultOf(LobbyClient& client, uint64_t request, std::vector<LobbyResult>& others) {
  std::optional<LobbyResult> found;
  WaitFor([&] {
    // TakeResults() empties the client's queue, so results of other requests have to be put aside
    // here or they would be lost.
    for (LobbyResult& result : client.TakeResults()) {
      if (result.request == request) found = std::move(result);
      else others.push_back(std::move(result));
    }
    return found.has_value();
  });
  return found;
}

// Throws away the results of other requests, so it suits only a test that no longer needs them.
std::optional<LobbyResult> ResultOf(LobbyClient& client, uint64_t request) {
  std::vector<LobbyResult> others;
  return ResultOf(client, request, others);
}

// A lobby played by the test: it accepts one connection and reads and writes raw lines.
class FakeLobby {
 public:
  FakeLobby() {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so the system picks a free one, and getsockname then tells which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_listen, 4);
    socklen_t length = sizeof address;
    getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~FakeLobby() { ::close(_listen); }

  // Gives null after 3 seconds without a connection. The socket listens from the constructor on,
  // so a client may connect before this is called.
  std::unique_ptr<LineClient> Accept() {
    pollfd fd{_listen, POLLIN, 0};
    if (::poll(&fd, 1, 3000) <= 0) return nullptr;
    return LineClient::FromSocket(::accept(_listen, nullptr, nullptr));
  }

  uint16_t port = 0;

 private:
  int _listen = -1;
};

// The public-address echo, answering with some text around the address.
class FakeEcho {
 public:
  FakeEcho() {
    _server.Get("/ip", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<html>Current IP Address: 203.0.113.7</html>", "text/html");
    });
    // Bound before the thread starts, so the port can be read as soon as the constructor returns.
    port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
  }
  ~FakeEcho() {
    // The thread sits in listen_after_bind until the server is stopped, so the stop has to come
    // before the join.
    _server.stop();
    _thread.join();
  }
  int port = 0;

 private:
  httplib::Server _server;
  std::thread _thread;
};

std::vector<LobbyEntry> ExampleRecord() {
  return {LobbyEntry::String("Name", "ABC"),          LobbyEntry::String("Address", "203.0.113.7"),
          LobbyEntry::String("Address Relay", "198.51.100.9"), LobbyEntry::Int("Port", 40000),
          LobbyEntry::Int("Port Relay", 8888),        LobbyEntry::String("Version", "1.97"),
          LobbyEntry::Int("Horrific", 0),             LobbyEntry::Int("Level", 1)};
}

// A request starts with a one-digit command and a bar, then the 16-character id, so the id begins
// at 2 and the text after its bar at 2 + 16 + 1 = 19. Answers start with the same id.
std::string TransactionIdOf(const std::string& line) { return line.substr(2, 16); }

// The next request line, past any keep-alive lines.
std::string ReadRequest(LineClient& peer) {
  while (true) {
    std::optional<std::string> line = peer.ReadLine();
    if (!line) return "<none>";
    if (!line->empty()) return *line;
  }
}

TEST(LobbyClient, SendsTheWorkedExampleAndFollowsTheLobbysAnswers) {
  FakeEcho echo;
  FakeLobby lobby;
  LobbyClientOptions options;
  options.localAddress = "192.168.1.20";
  // Short enough for a keep-alive line to arrive within the 1000 ms read further down.
  options.keepAliveSeconds = 0.2;
  LobbyClient client(options);
  client.SetEcho("127.0.0.1:" + std::to_string(echo.port) + "/ip");
  client.SetLobby("127.0.0.1", lobby.port);
  client.Connect();
  auto peer = lobby.Accept();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(WaitFor([&] { return client.IsReady(); }));
  // The client asks the echo before it connects to the lobby, so the address is there once it is
  // ready.
  EXPECT_EQ(client.PublicAddress(), "203.0.113.7");

  uint64_t create = client.CreateMatch(2, ExampleRecord());
  std::string line = ReadRequest(*peer);
  EXPECT_TRUE(std::regex_match(line.substr(0, 19), std::regex("2\\|[a-zA-Z0-9]{16}\\|"))) << line;
  // The record has neither internalIP nor externalIP, so the client adds both at the end: the
  // first from the options, the second from the echo.
  EXPECT_EQ(line.substr(19),
            "\"\",2|0,Name,\"ABC\"|0,Address,\"203.0.113.7\"|0,Address Relay,\"198.51.100.9\"|"
            "1,Port,40000|1,Port Relay,8888|0,Version,\"1.97\"|1,Horrific,0|1,Level,1|"
            "0,internalIP,\"192.168.1.20\"|0,externalIP,\"203.0.113.7\"");
  // An answer to no open request is ignored; the right one completes the request.
  ASSERT_TRUE(peer->Send("zzzzzzzzzzzzzzzz|99,1\n" + TransactionIdOf(line) + "|7,3\n"));
  auto created = ResultOf(client, create);
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->success) << created->error;
  EXPECT_EQ(created->matchId, 7);
  EXPECT_EQ(created->clientId, 3);
  EXPECT_EQ(client.CurrentMatch(), 7);

  // Quiet connection: keep-alive lines.
  EXPECT_EQ(peer->ReadLine(1000).value_or("<none>"), "");

  uint64_t destroy = client.DestroyMatch();
  line = ReadRequest(*peer);
  EXPECT_EQ(line, "3|" + TransactionIdOf(line) + "|7");
  // The match is forgotten when the destroy is sent, before the lobby has answered, so a second
  // destroy finds nothing and returns 0.
  EXPECT_FALSE(client.CurrentMatch());
  EXPECT_EQ(client.DestroyMatch(), 0u);
  ASSERT_TRUE(peer->Send(TransactionIdOf(line) + "|7\n"));
  ASSERT_TRUE(ResultOf(client, destroy));

  // A destroy asked for while the creation is under way follows its answer.
  create = client.CreateMatch(2, {LobbyEntry::String("Name", "X"), LobbyEntry::String("internalIP", "a"),
                                  LobbyEntry::String("externalIP", "b")});
  line = ReadRequest(*peer);
  // Addresses given by the caller are kept and not added a second time.
  EXPECT_EQ(line.substr(19), "\"\",2|0,Name,\"X\"|0,internalIP,\"a\"|0,externalIP,\"b\"");
  // The create is still unanswered, so this only reserves a number; the destroy line appears after
  // the answer "8,3" has brought the match id.
  destroy = client.DestroyMatch();
  EXPECT_NE(destroy, 0u);
  ASSERT_TRUE(peer->Send(TransactionIdOf(line) + "|8,3\n"));
  line = ReadRequest(*peer);
  EXPECT_EQ(line, "3|" + TransactionIdOf(line) + "|8");
  ASSERT_TRUE(peer->Send(TransactionIdOf(line) + "|8\n"));
  // The result comes under the number reserved earlier, though the request itself was sent later.
  auto destroyed = ResultOf(client, destroy);
  ASSERT_TRUE(destroyed);
  EXPECT_TRUE(destroyed->success);
  EXPECT_FALSE(client.CurrentMatch());

  // List answers: refused, read in part, and entries the protocol cannot carry.
  uint64_t list = client.ListMatches(0, 10, {{LobbyEntry::String("Name", "ABC"), LobbyFilterOp::EQUALS}}, true);
  line = ReadRequest(*peer);
  // Starts at the bar after the id: page 0, 10 matches per page, data included, then the filter.
  EXPECT_EQ(line.substr(18), "|0,10,1|0,Name,\"ABC\",0");
  ASSERT_TRUE(peer->Send(TransactionIdOf(line) + "|4,\"\",1|1,Level,1|5,\"\",2|1,Level,2\n"));
  auto listed = ResultOf(client, list);
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->success);
  // Match 5 cannot be read, so the list ends with match 4. It still counts as a success, and the
  // error tells about the rest.
  ASSERT_EQ(listed->matches.size(), 1u);
  EXPECT_EQ(listed->matches[0].id, 4);
  EXPECT_FALSE(listed->error.empty());

  list = client.ListMatches(0, 10, {}, false);
  line = ReadRequest(*peer);
  ASSERT_TRUE(peer->Send(TransactionIdOf(line) + "|ERROR,BAD_REQUEST\n"));
  listed = ResultOf(client, list);
  ASSERT_TRUE(listed);
  EXPECT_FALSE(listed->success);
  EXPECT_NE(listed->error.find("BAD_REQUEST"), std::string::npos);

  // A line break inside a value would cut the request in two. The client fails it before sending,
  // so the peer has nothing to answer here.
  auto bad = ResultOf(client, client.CreateMatch(2, {LobbyEntry::String("Name", "two\nlines")}));
  ASSERT_TRUE(bad);
  EXPECT_FALSE(bad->success);
  EXPECT_NE(bad->error.find("control character"), std::string::npos);
}

TEST(LobbyClient, TimeOutsAndALostConnectionFailTheOpenRequests) {
  FakeLobby lobby;
  LobbyClientOptions options;
  options.requestTimeoutSeconds = 0.2;
  LobbyClient client(options);
  client.SetLobby("127.0.0.1", lobby.port);
  client.Connect();
  auto peer = lobby.Accept();
  ASSERT_TRUE(peer);
  ASSERT_TRUE(WaitFor([&] { return client.IsReady(); }));

  auto started = std::chrono::steady_clock::now();
  auto timedOut = ResultOf(client, client.ListMatches(0, 16, {}, true));
  ASSERT_TRUE(timedOut);
  EXPECT_FALSE(timedOut->success);
  EXPECT_NE(timedOut->error.find("no answer"), std::string::npos);
  // The limit is 200 ms; asking for only 150 leaves room for the time between taking `started` and
  // setting the deadline.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
  // The timed-out request did reach the peer, so its line must be read before the next ReadRequest
  // can see the create.
  std::string late = ReadRequest(*peer);
  ASSERT_TRUE(peer->Send(TransactionIdOf(late) + "|\n"));  // too late: ignored

  uint64_t create = client.CreateMatch(2, {LobbyEntry::String("Name", "A")});
  std::string line = ReadRequest(*peer);
  ASSERT_TRUE(peer->Send(TransactionIdOf(line) + "|1,1\n"));
  ASSERT_TRUE(ResultOf(client, create));
  ASSERT_EQ(client.CurrentMatch(), 1);
  uint64_t open = client.ListMatches(0, 16, {}, true);
  ReadRequest(*peer);
  // Drops the lobby's end while the list request is still open, so the request fails through the
  // lost connection.
  peer.reset();
  auto lost = ResultOf(client, open);
  ASSERT_TRUE(lost);
  EXPECT_FALSE(lost->success);
  ASSERT_TRUE(WaitFor([&] { return client.State() == LobbyConnectionState::DISCONNECTED; }));
  EXPECT_FALSE(client.CurrentMatch());
  // Fails in the call itself, as there is no connection, but the outcome still arrives as a
  // result.
  auto offline = ResultOf(client, client.CreateMatch(2, {LobbyEntry::String("Name", "A")}));
  ASSERT_TRUE(offline);
  EXPECT_FALSE(offline->success);
  EXPECT_NE(offline->error.find("not connected"), std::string::npos);
}

class LobbyClientWithServer : public ::testing::Test {
 protected:
  // With port 0 the server chooses one, to be read from Port(). The flag is reset before the
  // thread starts, because an earlier StopLobby() leaves it set and Run would see it.
  void StartLobby(uint16_t port) {
    SetServiceLogQuiet(true);
    LobbyOptions options;
    options.port = port;
    _server = std::make_unique<LobbyServer>(options);
    std::string error;
    ASSERT_TRUE(_server->Start(error)) << error;
    _stop = false;
    _thread = std::thread([this] { _server->Run(_stop); });
  }
  void StopLobby() {
    // The thread uses the server, so it is joined before the server is destroyed. The joinable
    // test allows a second call, as when TearDown follows a test that stopped the lobby itself.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    _server.reset();
  }
  void TearDown() override { StopLobby(); }

  std::unique_ptr<LobbyServer> _server;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

TEST_F(LobbyClientWithServer, PublishesLooksUpAndDeletesMatches) {
  StartLobby(0);
  LobbyClient host, joiner;
  for (LobbyClient* client : {&host, &joiner}) {
    client->SetLobby("127.0.0.1", _server->Port());
    client->Connect();
  }
  ASSERT_TRUE(WaitFor([&] { return host.IsReady() && joiner.IsReady(); }));
  auto empty = ResultOf(joiner, joiner.ListMatches(0, 16, {}, true));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->success);
  EXPECT_TRUE(empty->matches.empty());

  for (int level = 1; level <= 3; ++level) {  // a host that announced three times
    // Waiting for each result keeps the creates in order, so the match with Level 3 ends up as the
    // host's current one. The quote in the name checks that escaping survives the way there and
    // back.
    ASSERT_TRUE(ResultOf(host, host.CreateMatch(2, {LobbyEntry::String("Name", "A\"B"), LobbyEntry::Int("Level", level)})));
  }
  std::vector<LobbyFilter> byName = {{LobbyEntry::String("Name", "A\"B"), LobbyFilterOp::EQUALS}};
  auto found = ResultOf(joiner, joiner.ListMatches(0, 10, byName, true));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->matches.size(), 3u);
  // Matches are listed in the order of their creation, so the first one has Level 1.
  EXPECT_EQ(*FindLobbyEntry(found->matches[0].data, "Level"), LobbyEntry::Int("Level", 1));
  EXPECT_EQ(*FindLobbyEntry(found->matches[0].data, "Name"), LobbyEntry::String("Name", "A\"B"));
  EXPECT_TRUE(FindLobbyEntry(found->matches[0].data, "internalIP"));

  // The joiner cannot delete the host's match; the host deletes its last one.
  EXPECT_EQ(joiner.DestroyMatch(), 0u);
  // Destroys only the match created last, which leaves 3 - 1 = 2 for the next list.
  auto deleted = ResultOf(host, host.DestroyMatch());
  ASSERT_TRUE(deleted);
  EXPECT_TRUE(deleted->success);
  found = ResultOf(joiner, joiner.ListMatches(0, 10, byName, false));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->matches.size(), 2u);
}

TEST_F(LobbyClientWithServer, RetriesUntilTheLobbyIsUpAndConnectsAgainAfterALoss) {
  // The port has to be known before a lobby listens on it, because the clients try it first and
  // the server starts there later.
  uint16_t port = UnusedLoopbackPort();
  LobbyClientOptions options;
  options.retryDelaySeconds = 0.1;
  options.connectAttempts = 2;
  LobbyClient client(options);
  client.SetLobby("127.0.0.1", port);

  client.Connect();  // nobody listens: two attempts, then it gives up
  // Connect() itself sets CONNECTING, so this wait cannot be met by the state from before the
  // call.
  ASSERT_TRUE(WaitFor([&] { return client.State() == LobbyConnectionState::DISCONNECTED; }));
  EXPECT_NE(client.LastError().find("cannot connect"), std::string::npos) << client.LastError();

  options.connectAttempts = 20;
  LobbyClient patient(options);
  patient.SetLobby("127.0.0.1", port);
  patient.Connect();
  // With pauses of 0.1 s, a few attempts fail in this time. The 20 attempts allow about 19 * 0.1 =
  // 1.9 s of pauses in all, so the client is still trying when the lobby starts.
  std::this_thread::sleep_for(250ms);
  EXPECT_EQ(patient.State(), LobbyConnectionState::CONNECTING);
  StartLobby(port);
  ASSERT_TRUE(WaitFor([&] { return patient.IsReady(); }));
  ASSERT_TRUE(ResultOf(patient, patient.CreateMatch(2, {LobbyEntry::String("Name", "R")})));

  StopLobby();
  ASSERT_TRUE(WaitFor([&] { return patient.State() == LobbyConnectionState::DISCONNECTED; }));
  EXPECT_FALSE(patient.CurrentMatch());
  // A fresh server holds no matches, which is why the list below comes back empty.
  StartLobby(port);
  // A client does not reconnect by itself after a loss or after giving up, so both have to be told
  // again.
  patient.Connect();
  client.Connect();
  ASSERT_TRUE(WaitFor([&] { return patient.IsReady() && client.IsReady(); }));
  auto listed = ResultOf(client, client.ListMatches(0, 16, {}, true));
  ASSERT_TRUE(listed);
  EXPECT_TRUE(listed->success);
  EXPECT_TRUE(listed->matches.empty());

  // Leaving on purpose takes the match with it, and connecting again works as before.
  ASSERT_TRUE(ResultOf(patient, patient.CreateMatch(2, {LobbyEntry::String("Name", "P")})));
  patient.Disconnect();
  ASSERT_TRUE(WaitFor([&] { return patient.State() == LobbyConnectionState::DISCONNECTED; }));
  // The lobby notices the closed connection in its own time, so the list is asked for again until
  // the match is gone.
  ASSERT_TRUE(WaitFor([&] {
    auto result = ResultOf(client, client.ListMatches(0, 16, {}, true));
    return result && result->success && result->matches.empty();
  }));
  patient.Connect();
  ASSERT_TRUE(WaitFor([&] { return patient.IsReady(); }));
}

}  // namespace
}  // namespace lurk
