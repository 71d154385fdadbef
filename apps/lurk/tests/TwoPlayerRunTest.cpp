// Two lurk processes and lurk-server on loopback, as two players on two devices: they meet
// through the real lobby and relay and play the hospital headless, the survivor's bot on the
// host and the monster player's bot on the other side. Each case is its own ctest entry, so
// they run side by side; the runs are paced to the clock (the relay lives in real time), at
// a coarse fixed step, and a classic game in hard mode ends with the monster player's first
// kill. A forged second player sends what an honest one never does: the host refuses and
// counts it, and plays on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Json.h"
#include "engine/lobby/LobbyClient.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkLayer.h"
#include "engine/net/NetworkVariable.h"
#include "tests/support/LoopbackPort.h"

extern char** environ;

namespace lurk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The runs end on their own, by game time (--frames) or by the game's result; the wall-clock
// limit only ends a run that hangs. A busy two-core machine stretches a run's wall time
// several-fold (it keeps its game time), so this is far above any run's length.
constexpr std::chrono::seconds HANG_GUARD = 600s;

// A child process, killed if still running when the test ends.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (_pid > 0 && !_done) {
      ::kill(_pid, SIGKILL);
      ::waitpid(_pid, nullptr, 0);
    }
  }
  // The exit status, or -1 when it did not end in time (it is then killed).
  int Wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (_pid > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(_pid, &status, WNOHANG) == _pid) {
        _done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return -1;
  }
  void Stop() {
    if (_pid > 0 && !_done) ::kill(_pid, SIGTERM);
  }

 private:
  pid_t _pid = -1;
  bool _done = false;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class TwoPlayerRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("lurk-two-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override {
    _players.clear();
    _server.reset();
    if (!HasFailure()) fs::remove_all(_dir);
  }

  // lurk-server all on free loopback ports, with a status record naming its lobby and relay.
  void StartServices(const std::vector<std::string>& relayTestMode = {}) {
    _lobbyPort = UnusedLoopbackPort();
    _relayPort = UnusedLoopbackPort(SOCK_DGRAM);
    _statusPort = UnusedLoopbackPort();
    std::ofstream(_dir / "status.json") << "{\"servers\": [\"127.0.0.1:" << _relayPort << "\"], \"reflector\": \"127.0.0.1:"
                                        << _statusPort << "/address\", \"matchmaker\": \"127.0.0.1:" << _lobbyPort
                                        << "\", \"version\": \"1.97\", \"maintenance\": false}";
    std::vector<std::string> args = {LURK_SERVER_PATH, "all", "--lobby-port", std::to_string(_lobbyPort),
                                     "--relay-port", std::to_string(_relayPort), "--status-port",
                                     std::to_string(_statusPort), "--status-file", (_dir / "status.json").string()};
    args.insert(args.end(), relayTestMode.begin(), relayTestMode.end());
    _server = std::make_unique<Child>(args, _dir / "server.log");
    // A loaded machine can take seconds to start it; players started before it listens give up.
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!(LoopbackPortAnswers(_lobbyPort) && LoopbackPortAnswers(_statusPort)) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(100ms);  // the relay's socket is bound in the same start-up
  }

  // A lurk process of player `who` ("a" or "b"): its dump, log and preferences are its own.
  Child& Start(const std::string& who, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {LURK_PATH, "--headless", "--fixed-dt", "0.05", "--prefs-dir",
                                     (_dir / ("prefs-" + who)).string(), "--pref", "Played Times=1",
                                     "--status-url", "http://127.0.0.1:" + std::to_string(_statusPort),
                                     "--dump-state", (_dir / (who + ".json")).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    _players.push_back(std::make_unique<Child>(args, _dir / (who + ".log")));
    return *_players.back();
  }

  JsonValue Network(const std::string& who) {
    JsonValue v;
    JsonError e;
    const std::string text = Read(_dir / (who + ".json"));
    EXPECT_TRUE(ParseJson(text, v, e)) << who << ": " << e.message << "\n" << Read(_dir / (who + ".log"));
    const JsonValue* network = v.Find("network");
    return network ? *network : JsonValue();
  }
  static std::string Text(const JsonValue& v, const char* key) {
    const JsonValue* f = v.Find(key);
    return f && f->IsString() ? f->string : std::string("?");
  }
  static std::string Flag(const JsonValue& v, const char* key) {
    const JsonValue* f = v.Find(key);
    return f && f->IsBool() ? (f->boolean ? "true" : "false") : "?";
  }
  static double Number(const JsonValue& v, const char* key) {
    const JsonValue* f = v.Find(key);
    return f && f->IsNumber() ? f->number : -1;
  }
  std::string Logs() { return Read(_dir / "a.log") + "\n----\n" + Read(_dir / "b.log"); }

  // A classic game of `level` in hard mode with both bots, for a fixed stretch of game time:
  // the second player's run lasts a little longer than the host's, so that whatever the host
  // sends in its last frames still arrives. Both instances must then tell the same story,
  // whether the monster player caught the survivor or the time ran out first.
  void PlayClassicLevel(const std::string& level, const std::string& name) {
    StartServices();
    Start("a", {"--host", name, "--level", level, "--autoplay", "--pref", "Hard Mode=1", "--seed", "3", "--frames", "740"});
    std::this_thread::sleep_for(300ms);
    Start("b", {"--join", name, "--autoplay", "--seed", "4", "--frames", "800"});
    for (auto& p : _players) ASSERT_EQ(p->Wait(HANG_GUARD), 0) << Logs();
    a = Network("a");
    b = Network("b");
    EXPECT_EQ(Text(a, "role"), "host") << Logs();
    EXPECT_EQ(Text(b, "role"), "client");
    EXPECT_EQ(Text(b, "mode"), "classic");
    EXPECT_NE(Text(a, "result"), "won") << "the survivor's bot cannot escape this soon";
    EXPECT_EQ(Text(b, "result"), Text(a, "result")) << Logs();
    EXPECT_GE(Number(a, "appearances"), 1) << "the level's cycle brings the monster player in";
    EXPECT_EQ(Number(b, "appearances"), Number(a, "appearances"));
    EXPECT_EQ(Number(b, "livesLost"), Number(a, "livesLost"));
    EXPECT_EQ(Number(b, "objectsSwitched"), Number(a, "objectsSwitched"));
    EXPECT_EQ(Number(a, "layerRefused"), 0) << Logs();
  }
  JsonValue a, b;

  fs::path _dir;
  uint16_t _lobbyPort = 0, _relayPort = 0, _statusPort = 0;
  std::unique_ptr<Child> _server;
  std::vector<std::unique_ptr<Child>> _players;
};

// The whole game by name, through a relay that loses a tenth of its packets and delays them
// by up to 100 ms: the monster player appears, catches the survivor (one life in hard mode),
// and both instances end the run with the same result, lives, appearances and switched
// objects (the set-up's choices and the items taken).
TEST_F(TwoPlayerRunTest, ClassicGameByNameThroughALossyRelayEndsTheSameOnBothSides) {
  StartServices({"--relay-drop", "0.1", "--relay-jitter-ms", "100"});
  Child& host = Start("a", {"--host", "ward7", "--autoplay", "--pref", "Hard Mode=1", "--seed", "3"});
  std::this_thread::sleep_for(300ms);
  Child& join = Start("b", {"--join", "WARD7", "--autoplay", "--seed", "4"});
  ASSERT_EQ(join.Wait(HANG_GUARD), 0) << Logs();
  ASSERT_EQ(host.Wait(60s), 0) << Logs();
  const JsonValue a = Network("a"), b = Network("b");
  EXPECT_EQ(Text(a, "role"), "host");
  EXPECT_EQ(Text(b, "role"), "client");
  EXPECT_EQ(Text(a, "mode"), "classic");
  EXPECT_EQ(Text(b, "mode"), "classic");
  EXPECT_EQ(Text(a, "result"), "lost") << Logs();
  EXPECT_EQ(Text(b, "result"), Text(a, "result"));
  EXPECT_EQ(Number(a, "livesLost"), 1);
  EXPECT_EQ(Number(b, "livesLost"), Number(a, "livesLost"));
  EXPECT_GE(Number(a, "appearances"), 1);
  EXPECT_EQ(Number(b, "appearances"), Number(a, "appearances"));
  EXPECT_EQ(Number(a, "killsTaken"), 1);
  EXPECT_GT(Number(a, "objectsSwitched"), 0) << "the level's set-up choices reach the second player";
  EXPECT_EQ(Number(b, "objectsSwitched"), Number(a, "objectsSwitched"));
  EXPECT_EQ(Number(a, "secondPlayerId"), Number(b, "secondPlayerId"));
}

// The farm: each of the host's thunders brings the monster player next to the survivor, on
// both instances alike.
TEST_F(TwoPlayerRunTest, AClassicFarmGameEndsTheSameOnBothSides) {
  PlayClassicLevel("farm", "barn4");
  JsonValue dumpA, dumpB;
  JsonError e;
  ASSERT_TRUE(ParseJson(Read(_dir / "a.json"), dumpA, e) && ParseJson(Read(_dir / "b.json"), dumpB, e)) << e.message;
  EXPECT_GE(Number(*dumpA.Find("farm"), "thunders"), 1);
  EXPECT_EQ(Number(*dumpB.Find("farm"), "thunders"), Number(*dumpA.Find("farm"), "thunders")) << "every thunder reaches both";
}

// The tunnels: the blackouts bring the monster player in; the survivor's lighter, which only
// the host writes, reaches the other side.
TEST_F(TwoPlayerRunTest, AClassicTunnelsGameEndsTheSameOnBothSides) {
  PlayClassicLevel("tunnels", "pump2");
  EXPECT_EQ(Flag(a, "survivorLight"), "true") << "the bot lights its lighter first";
  EXPECT_EQ(Flag(b, "survivorLight"), "true");
  EXPECT_EQ(Flag(b, "trainCalled"), Flag(a, "trainCalled"));
}

// A player who prefers the monster announces the name; the one who joins it becomes the host
// and takes the announced Horrific mode, and the announcer joins back as the monster player,
// whose horror meter turns it into the big form on both instances.
TEST_F(TwoPlayerRunTest, ReversedRoleMakesTheJoinerTheHostOfAHorrificGame) {
  StartServices();
  // The monster player keeps pressing Run: once in the level its meter is full and turns the
  // small creature into the big form next to the survivor (presses before that do nothing).
  std::ofstream input(_dir / "run.txt");
  for (int tenths = 40; tenths <= 140; tenths += 5)
    input << "at " << tenths / 10.0 << " key down LeftShift\nat " << tenths / 10.0 + 0.2 << " key up LeftShift\n";
  input.close();
  Start("a", {"--host", "ROOF", "--horrific", "--pref", "Preferred Side=2", "--frames", "300", "--input",
              (_dir / "run.txt").string()});
  std::this_thread::sleep_for(300ms);
  Start("b", {"--join", "ROOF", "--frames", "300"});
  for (auto& p : _players) ASSERT_EQ(p->Wait(HANG_GUARD), 0) << Logs();
  const JsonValue a = Network("a"), b = Network("b");
  EXPECT_EQ(Text(a, "role"), "client") << Logs();
  EXPECT_EQ(Text(b, "role"), "host");
  EXPECT_EQ(Text(a, "mode"), "horrific");
  EXPECT_EQ(Text(b, "mode"), "horrific");
  EXPECT_EQ(Number(b, "secondPlayerId"), Number(a, "secondPlayerId"));
  EXPECT_EQ(Text(b, "result"), "playing");
  EXPECT_EQ(Text(a, "secondPlayerForm"), "big") << Logs();
  EXPECT_EQ(Text(b, "secondPlayerForm"), "big") << "the form reaches the survivor's instance";
  EXPECT_EQ(Number(a, "layerRefused"), 0) << "the host sends nothing the second player cannot place";
  EXPECT_EQ(Number(b, "layerRefused"), 0);
}

// Two random players meet: one hosts an unnamed match, the other draws it; random games are
// Horrific whatever either player's preference.
TEST_F(TwoPlayerRunTest, RandomPlayersMeetInAHorrificGame) {
  StartServices();
  // Seeds whose coins fall one on each side.
  Start("a", {"--random", "--seed", "1", "--frames", "300"});
  std::this_thread::sleep_for(300ms);
  Start("b", {"--random", "--seed", "2", "--frames", "300"});
  for (auto& p : _players) ASSERT_EQ(p->Wait(HANG_GUARD), 0) << Logs();
  const JsonValue a = Network("a"), b = Network("b");
  EXPECT_NE(Text(a, "role"), Text(b, "role")) << Logs();
  EXPECT_TRUE(Text(a, "role") == "host" || Text(a, "role") == "client") << Logs();
  EXPECT_EQ(Text(a, "mode"), "horrific");
  EXPECT_EQ(Text(b, "mode"), "horrific");
}


// A forged second player: a client of another version is turned away; then one of this
// version is approved and sends what the game never sends (a host-only write, a clip index
// past the list, a look angle past 360 degrees, a move vector far too long, transform streams
// of the wrong shape or not numbers, a proxy it does not own, a kill from across the level). The host refuses and
// counts each, and its survivor plays on.
TEST_F(TwoPlayerRunTest, AForgedSecondPlayerIsRefusedAndCountedAndTheGameGoesOn) {
  StartServices();
  Start("a", {"--host", "FORGE", "--frames", "500"});

  // The match record, as a joiner reads it.
  LobbyClient lobby;
  lobby.SetLobby("127.0.0.1", _lobbyPort);
  lobby.Connect();
  std::optional<LobbyMatch> found;
  for (auto deadline = std::chrono::steady_clock::now() + 20s; !found && std::chrono::steady_clock::now() < deadline;) {
    if (lobby.IsReady()) lobby.ListMatches(0, 10, {{LobbyEntry::String("Name", "FORGE"), LobbyFilterOp::EQUALS}}, true);
    std::this_thread::sleep_for(300ms);
    for (LobbyResult& r : lobby.TakeResults())
      if (r.success && !r.matches.empty()) found = r.matches.front();
  }
  ASSERT_TRUE(found) << Logs();
  TransportConfig config;
  for (const LobbyEntry& e : found->data) {
    if (e.key == "Address") config.address = e.value;
    if (e.key == "Address Relay") config.relayAddress = e.value;
    if (e.key == "Port") config.port = static_cast<uint16_t>(std::stoi(e.value));
    if (e.key == "Port Relay") config.relayPort = static_cast<uint16_t>(std::stoi(e.value));
  }
  auto pumpFor = [](NetworkLayer& layer, std::chrono::milliseconds span, const std::function<bool()>& until = {}) {
    for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;) {
      layer.Pump();
      if (until && until()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  };
  std::string error;
  {
    NetworkLayer old(std::make_unique<EnetTransport>());
    old.SetConnectionPayload(NetBytes{'1', '.', '9', '6'});
    ASSERT_TRUE(old.StartClient(config, error)) << error;
    EXPECT_FALSE(pumpFor(old, 3s, [&] { return old.IsConnectedClient(); })) << "another version is turned away";
  }
  NetworkLayer forged(std::make_unique<EnetTransport>());
  forged.SetConnectionPayload(NetBytes{'1', '.', '9', '7'});
  ASSERT_TRUE(forged.StartClient(config, error)) << error;
  ASSERT_TRUE(pumpFor(forged, 10s, [&] { return forged.IsConnectedClient(); })) << Logs();

  // The level's members, as the real second player's instance declares them.
  const uint64_t OTHER_PLAYER = 10, FIRST_PROXY = 11, SECOND_PROXY = 12;
  for (uint64_t id : {OTHER_PLAYER, FIRST_PROXY, SECOND_PROXY}) ASSERT_TRUE(forged.RegisterObject(id, nullptr, error)) << error;
  auto serverRpc = [&](uint64_t object, const std::string& name, std::vector<NetValueType> signature) {
    ASSERT_TRUE(forged.RegisterRpc(object, name, RpcKind::Server, NetChannel::Reliable, std::move(signature),
                                   [](const RpcContext&, const std::vector<NetValue>&) {}, error)) << error;
  };
  serverRpc(OTHER_PLAYER, "Local_OtherPlayerMarker.RequestAvatarOwnershipRPC", {});
  serverRpc(OTHER_PLAYER, "Remote_OtherPlayerAnimatorBase.ReceiveDeathEvent", {});
  serverRpc(FIRST_PROXY, "Remote_NetworkedTransform.ServerDataReceiver", {NetValueType::Bytes});
  serverRpc(SECOND_PROXY, "Remote_NetworkedTransform.ServerDataReceiver", {NetValueType::Bytes});
  NetworkVariable<float> yawPlayer1{{NetWritePermission::Everyone, NetChannel::Unreliable}, 0};
  NetworkVariable<float> yawPlayer2{{NetWritePermission::Everyone, NetChannel::Unreliable}, 0};
  NetworkVariable<int32_t> mouthClip{{NetWritePermission::Everyone, NetChannel::Reliable}, 0};
  NetworkVariable<glm::vec2> move{{NetWritePermission::Everyone, NetChannel::Unreliable}, glm::vec2(0)};
  ASSERT_TRUE(yawPlayer1.Bind(forged, OTHER_PLAYER, "Remote_OtherPlayerDataReceiver.yawPlayer1", error)) << error;
  ASSERT_TRUE(yawPlayer2.Bind(forged, OTHER_PLAYER, "Remote_OtherPlayerDataReceiver.yawPlayer2", error)) << error;
  ASSERT_TRUE(mouthClip.Bind(forged, OTHER_PLAYER, "Remote_OtherPlayerDataReceiver.mouthClipIndexPlayer2", error)) << error;
  ASSERT_TRUE(move.Bind(forged, OTHER_PLAYER, "Remote_OtherPlayerAnimatorBase._player2MoveDirection", error)) << error;

  // The host loads the level a few seconds after the connection; its watchdog's first ping
  // says the level is in, however long the load took on this machine.
  const uint64_t PING_SCREEN = 14;
  bool pinged = false;
  ASSERT_TRUE(forged.RegisterObject(PING_SCREEN, nullptr, error)) << error;
  ASSERT_TRUE(forged.RegisterRpc(PING_SCREEN, "MultiplayerPingScreen.ReceivePingFromServer", RpcKind::Client,
                                 NetChannel::Reliable, {}, [&](const RpcContext&, const std::vector<NetValue>&) {
                                   pinged = true;
                                 }, error)) << error;
  ASSERT_TRUE(pumpFor(forged, HANG_GUARD, [&] { return pinged; })) << Logs();
  forged.SendServerRpc(OTHER_PLAYER, "Local_OtherPlayerMarker.RequestAvatarOwnershipRPC", {});
  pumpFor(forged, 1s);
  const float nan = std::nanf("");
  auto stream = [](std::vector<float> values) {
    NetBytes bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
  };
  for (int round = 0; round < 3; ++round) {
    yawPlayer1.Set(10 + round);  // the host's own look
    yawPlayer2.Set(400.0f + round);
    mouthClip.Set(99 + round);
    move.Set(glm::vec2(50.0f + round, 1));
    forged.SendServerRpc(FIRST_PROXY, "Remote_NetworkedTransform.ServerDataReceiver", {stream({1, 2, 3, 0, 0, 0})});
    forged.SendServerRpc(SECOND_PROXY, "Remote_NetworkedTransform.ServerDataReceiver", {NetBytes{1, 2, 3, 4, 5}});
    forged.SendServerRpc(SECOND_PROXY, "Remote_NetworkedTransform.ServerDataReceiver", {stream({nan, 0, 0, 0, 0, 0})});
    forged.SendServerRpc(SECOND_PROXY, "Remote_NetworkedTransform.ServerDataReceiver", {stream({1e6f, 0, 0, 0, 0, 0})});
    forged.SendServerRpc(OTHER_PLAYER, "Remote_OtherPlayerAnimatorBase.ReceiveDeathEvent", {});
    pumpFor(forged, 500ms);
    yawPlayer2.Set(0);
    move.Set(glm::vec2(0));
    mouthClip.Set(0);
    pumpFor(forged, 300ms);
  }
  ASSERT_EQ(_players.front()->Wait(HANG_GUARD), 0) << Logs();
  JsonValue dump;
  JsonError e;
  ASSERT_TRUE(ParseJson(Read(_dir / "a.json"), dump, e)) << e.message;
  const JsonValue& a = *dump.Find("network");
  const JsonValue* kinds = a.Find("refusedByKind");
  ASSERT_TRUE(kinds) << Logs();
  for (const char* kind : {"transform from a client that does not own the proxy", "transform stream of the wrong length",
                           "transform outside the level or not finite", "look angle not finite or outside 0..360",
                           "move vector not finite or too long", "bite clip index past the clip list",
                           "kill from beyond the monster's reach"})
    EXPECT_GE(Number(*kinds, kind), 1) << kind;
  EXPECT_GE(Number(a, "layerRefused"), 3) << "the host-only look angle, written by a client";
  EXPECT_EQ(Text(a, "result"), "playing");
  EXPECT_EQ(Number(a, "killsTaken"), 0);
  const JsonValue* status = dump.Find("playerStatus");
  ASSERT_TRUE(status && status->IsString());
  EXPECT_NE(status->string, "DEAD");
}

}  // namespace
}  // namespace lurk
