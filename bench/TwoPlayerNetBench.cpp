// What two players cost the network. net_added_latency_ms: the median time a replicated move
// takes from the host to the second player through a relay on loopback, less the same move
// sent directly. net_bytes_per_s_up / _down: lurk-server and two lurk processes play the
// hospital with both bots for about half a minute; the most any one player sent (up) and
// received (down) per second of the level, from their state dumps.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Json.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkLayer.h"
#include "engine/net/NetworkVariable.h"
#include "services/ServiceLog.h"
#include "services/relay/RelayServer.h"
#include "tests/support/LoopbackPort.h"

namespace lurk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr int MOVES = 200;

// Median milliseconds from the host's write of a position to the client's sight of it.
double MoveLatencyMs(bool throughRelay, uint16_t relayPort) {
  // Both ends run on this one thread and are driven by the Pump calls in the loops below. Failure
  // to start, register or bind gives -1.
  NetworkLayer host(std::make_unique<EnetTransport>()), client(std::make_unique<EnetTransport>());
  NetworkVariable<glm::vec3> hostSide{{NetWritePermission::HostOnly, NetChannel::Unreliable}, glm::vec3(0)};
  NetworkVariable<glm::vec3> clientSide{{NetWritePermission::HostOnly, NetChannel::Unreliable}, glm::vec3(0)};
  std::string error;
  TransportConfig hostConfig;
  std::string publicAddress;
  uint16_t publicPort = 0;
  // Set before StartHost so that no announcement is missed. publicPort stays 0 until the call
  // comes, which the wait loop below takes as not yet ready.
  host.onPublicEndpoint = [&](const std::string& address, uint16_t port) {
    publicAddress = address;
    publicPort = port;
  };
  if (throughRelay) {
    hostConfig.relayAddress = "127.0.0.1";
    hostConfig.relayPort = relayPort;
  }
  if (!host.StartHost(hostConfig, error)) return -1;
  TransportConfig clientConfig;
  clientConfig.address = "127.0.0.1";
  if (throughRelay) {
    for (auto end = Clock::now() + 5s; publicPort == 0 && Clock::now() < end; std::this_thread::sleep_for(1ms)) host.Pump();
    clientConfig.address = publicAddress;
    clientConfig.port = publicPort;
    clientConfig.relayAddress = "127.0.0.1";
    clientConfig.relayPort = relayPort;
  } else {
    clientConfig.port = host.transport().LocalPort();
  }
  // Both sides use object id 1 and the same variable name, which pairs hostSide with clientSide.
  // Binding comes before StartClient, so the client is ready for the first value.
  if (!host.RegisterObject(1, nullptr, error) || !client.RegisterObject(1, nullptr, error) ||
      !hostSide.Bind(host, 1, "Proxy.position", error) || !clientSide.Bind(client, 1, "Proxy.position", error) ||
      !client.StartClient(clientConfig, error))
    return -1;
  for (auto end = Clock::now() + 5s; !client.IsConnectedClient() && Clock::now() < end; std::this_thread::sleep_for(1ms)) {
    host.Pump();
    client.Pump();
  }
  std::vector<double> samples;
  for (int i = 1; i <= MOVES; ++i) {
    // Counting from 1 makes the first target differ from the starting zero, and each move differs
    // from the last, so an older value can't pass for the new one.
    const glm::vec3 target(float(i), 0, 0);
    const auto sent = Clock::now();
    hostSide.Set(target);
    // The channel is unreliable, so a lost move may never arrive; after 1 s the loop moves on and
    // that move gives no sample. The 50 us sleep limits how finely a delay is resolved.
    while (clientSide.Value() != target && Clock::now() - sent < 1s) {
      host.Pump();
      client.Pump();
      std::this_thread::sleep_for(50us);
    }
    if (clientSide.Value() == target) samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  if (samples.empty()) return -1;
  std::sort(samples.begin(), samples.end());
  // With all 200 samples this is index 100, the upper of the two middle values.
  return samples[samples.size() / 2];
}

// What one process reports: bytes sent and received, and the seconds of the level they cover.
// Seconds left at 0 mean no usable dump, and SteadyPlay passes over it.
struct Player {
  double sent = 0, received = 0, seconds = 0;
};

// Text that doesn't parse or has no network entry gives the zeroed Player; a number that is absent
// or of another type counts as 0.
Player ReadDump(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  JsonValue v;
  JsonError e;
  Player p;
  if (!ParseJson(ss.str(), v, e) || !v.Find("network")) return p;
  const JsonValue& n = *v.Find("network");
  auto number = [&](const char* key) { return n.Find(key) && n.Find(key)->IsNumber() ? n.Find(key)->number : 0.0; };
  p.sent = number("bytesSent");
  p.received = number("bytesReceived");
  p.seconds = number("levelSeconds");
  return p;
}

// args[0] is the program's path. The child has its own copy of args after the fork, so the argv
// pointers stay valid up to execv. The caller has to wait for the returned pid.
pid_t Spawn(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

void SteadyPlay() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lurk-net-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The ports are chosen before anything starts because the status file and the command lines both
  // name them. The relay's is looked up as a datagram port, ENet running over UDP.
  const uint16_t lobby = UnusedLoopbackPort(), relay = UnusedLoopbackPort(SOCK_DGRAM), status = UnusedLoopbackPort();
  // The stream is a temporary, so the file is closed before the server that gets its path starts.
  std::ofstream(dir / "status.json") << "{\"servers\": [\"127.0.0.1:" << relay << "\"], \"matchmaker\": \"127.0.0.1:"
                                     << lobby << "\", \"version\": \"1.97\", \"maintenance\": false}";
  const pid_t server = Spawn({LURK_SERVER_PATH, "all", "--lobby-port", std::to_string(lobby), "--relay-port",
                              std::to_string(relay), "--status-port", std::to_string(status), "--status-file",
                              (dir / "status.json").string()});
  std::this_thread::sleep_for(300ms);
  // 700 frames at a fixed 0.05 s make 35 s of game time. Each player has its own prefs directory
  // and dump file, so the two don't overwrite each other.
  auto player = [&](const std::string& who, const std::vector<std::string>& role) {
    std::vector<std::string> args = {LURK_PATH, "--headless", "--fixed-dt", "0.05", "--frames", "700", "--autoplay",
                                     "--prefs-dir", (dir / who).string(), "--pref", "Played Times=1", "--status-url",
                                     "http://127.0.0.1:" + std::to_string(status), "--dump-state",
                                     (dir / (who + ".json")).string()};
    args.insert(args.end(), role.begin(), role.end());
    return Spawn(args);
  };
  const pid_t a = player("a", {"--host", "BENCH"});
  std::this_thread::sleep_for(300ms);
  const pid_t b = player("b", {"--join", "BENCH"});
  ::waitpid(a, nullptr, 0);
  ::waitpid(b, nullptr, 0);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  double up = 0, down = 0;
  for (const char* who : {"a", "b"}) {
    const Player p = ReadDump(dir / (std::string(who) + ".json"));
    if (p.seconds <= 0) continue;
    up = std::max(up, p.sent / p.seconds);
    down = std::max(down, p.received / p.seconds);
  }
  std::printf("net_bytes_per_s_up: %.0f B/s\n", up);
  std::printf("net_bytes_per_s_down: %.0f B/s\n", down);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lurk

int main() {
  using namespace lurk;
  SetServiceLogQuiet(true);
  RelayOptions options;
  options.port = 0;
  options.log = false;
  RelayServer relay(options);
  std::string error;
  if (!relay.Start(error)) {
    std::fprintf(stderr, "relay: %s\n", error.c_str());
    return 1;
  }
  // The relay runs on its own thread while MoveLatencyMs pumps both ends on this one. It is
  // stopped and joined before SteadyPlay, whose server process brings its own relay.
  std::atomic<bool> stop{false};
  std::thread relayThread([&] { relay.Run(stop); });
  const double direct = MoveLatencyMs(false, 0);
  const double relayed = MoveLatencyMs(true, relay.Port());
  stop = true;
  relayThread.join();
  std::printf("net_move_latency_direct_ms: %.3f ms\n", direct);
  std::printf("net_added_latency_ms: %.3f ms\n", relayed - direct);
  SteadyPlay();
  return 0;
}
