// lurk-server: the services two-player games need, each alone or all in one process.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "services/ServiceLog.h"
#include "services/lobby/LobbyServer.h"
#include "services/lobby/RedisMatchStore.h"
#include "services/status/StatusServer.h"
#include "services/relay/RelayServer.h"

namespace lurk {
namespace {

// The one stop flag of the process: OnSignal sets it, each service's Run is given it, and the
// threads in Serve set it when a Run returns. It is atomic because a signal handler and several
// threads touch it at once.
std::atomic<bool> stopRequested{false};

// A signal may interrupt a thread that holds a lock, so the handler does no more than store to the
// flag; logging or allocating here could deadlock.
void OnSignal(int) { stopRequested = true; }

// Goes to stdout for a lone --help or -h and to stderr after a bad argument. The defaults are
// typed in by hand, so one that changes in Settings or in a service's options has to be changed in
// this text too.
const char* USAGE =
    "usage: lurk-server lobby|relay|status|all [options]\n"
    "  --bind ADDRESS        address to listen on (default 127.0.0.1)\n"
    "  --lobby-port N        lobby TCP port (default 7480; 0 picks a free one)\n"
    "  --relay-port N        relay UDP port (default 7481)\n"
    "  --status-port N       status HTTP port (default 7482)\n"
    "  --status-file FILE    status record served at /status\n"
    "                        (default content/services/status.json)\n"
    "  --relay-drop SHARE    test mode: share of relayed packets dropped (0 to 1)\n"
    "  --relay-delay-ms N    test mode: delay of relayed packets\n"
    "  --relay-jitter-ms N   test mode: extra random delay of up to N ms\n"
    "  --relay-busy-poll-us N\n"
    "                        after a datagram the relay reads on this long before it sleeps\n"
    "                        (default 50; 0: it sleeps at once, spending less processor time\n"
    "                        and forwarding a burst's next datagram later)\n"
    "  --store memory|redis://HOST:PORT[/DB]\n"
    "                        where the lobby keeps its match records (default memory: this\n"
    "                        process only); lobby nodes on one Redis share their records\n"
    "  --record-ttl SECONDS  Redis store: a record lives this long unless its node renews it\n"
    "                        (every third of it; default 15)\n"
    "  --metrics-port N      serve /metrics on this HTTP port (lobby and relay nodes; the\n"
    "                        status service always has /metrics)\n"
    "  --max-connections N   lobby connections in all (default 8192; status: 1024)\n"
    "  --max-per-address N   connections (lobby, status) and relay allocations that one\n"
    "                        address may hold (default 16)\n"
    "  --max-line-bytes N    longest lobby request line (default 4096)\n"
    "  --max-entries N       entries of one match record (default 32)\n"
    "  --max-filters N       filters of one list request (default 16)\n"
    "  --max-records N       match records of one lobby connection; one more replaces its\n"
    "                        oldest (default 8)\n"
    "  --max-allocations-per-address N\n"
    "                        relay allocations of one address (default 16, or --max-per-address)\n"
    "  --max-allocations N   relay allocations in all (default 4096)\n"
    "\n"
    "Limits that hold without an option (see the services section of README.md):\n"
    "  lobby   lines of 4096 bytes, finished within 10 s, the first within 10 s of connecting;\n"
    "          4 unfinished lines per address; 30 s of silence; 1 MiB of unread answers, past\n"
    "          which no more requests are read; LIKE patterns of 64 bytes; a work budget per\n"
    "          list (TOO_MUCH_WORK past it); 16 lines of one connection per turn\n"
    "  relay   allocations only after a cookie was echoed; every datagram carries its token;\n"
    "          4096 allocations, 8 clients a host, 2 unconfirmed ones per address; an\n"
    "          unconfirmed client lasts 5 s, any allocation 30 s unused; 100 refusals,\n"
    "          challenges or echo replies a second to one address\n"
    "  status  heads of 8 KB and 64 header lines, read within 5 s; no bodies, no ranges;\n"
    "          100 requests a connection; a listen backlog of 1024\n";

// What the command line said, filled by ParseArguments and only read by Serve. Ports and the
// status file of lobby and status go straight into their options; the bind address and the limits
// wait in fields of their own until all arguments are read, and the relay's values become
// RelayOptions in Serve.
struct Settings {
  std::string command;
  LobbyOptions lobby;
  StatusOptions status;
  std::string bind = "127.0.0.1";
  uint16_t relayPort = 7481;
  double relayDrop = 0;
  int relayDelayMs = 0;
  int relayJitterMs = 0;
  // Read from RelayOptions, so that a run without the option keeps the relay's own default.
  int relayBusyPollUs = RelayOptions{}.busyPollUs;
  int maxConnections = 0;   // 0: each service's default
  int maxPerAddress = 0;
  int maxAllocationsPerAddress = 0;
  int maxAllocations = 0;
  int maxLineBytes = 0;
  int maxEntries = 0;
  int maxFilters = 0;
  int maxRecords = 0;
  // Kept as text: ParseArguments checks it and Serve parses it again when it builds the store.
  std::string store = "memory";
  double recordTtlSeconds = 15;
  // Zero cannot stand for "none" here, because --metrics-port accepts 0.
  int metricsPort = -1;  // none
};

// Takes the whole text as one number or refuses it: "50ms" leaves end at the "m" and fails. A
// refused text leaves out as it was.
bool ParseNumber(const std::string& text, double min, double max, double& out) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // Empty text needs a test of its own, since strtod then stops at the terminating zero as if it
  // had read everything. The range is written as a negation so that "nan", which strtod accepts,
  // fails as well.
  if (text.empty() || *end != '\0' || !(value >= min && value <= max)) return false;
  out = value;
  return true;
}

// The options that set a limit to a count, or null.
int* CountOption(Settings& settings, const std::string& option) {
  // Built anew on each call because it points into the given settings. A new count option needs a
  // row here and a step in ParseArguments or Serve that hands the number on.
  const std::pair<const char*, int*> counts[] = {
      {"--max-connections", &settings.maxConnections},
      {"--max-per-address", &settings.maxPerAddress},
      {"--max-allocations-per-address", &settings.maxAllocationsPerAddress},
      {"--max-allocations", &settings.maxAllocations},
      {"--max-line-bytes", &settings.maxLineBytes},
      {"--max-entries", &settings.maxEntries},
      {"--max-filters", &settings.maxFilters},
      {"--max-records", &settings.maxRecords},
  };
  for (const auto& [name, count] : counts) {
    if (option == name) return count;
  }
  return nullptr;
}

// Stops at the first bad argument with the reason in error; settings may be partly filled by then,
// and main exits without using them. An option given twice keeps its last value.
bool ParseArguments(int argc, char** argv, Settings& settings, std::string& error) {
  if (argc < 2) {
    error = "no service named";
    return false;
  }
  settings.command = argv[1];
  if (settings.command != "lobby" && settings.command != "relay" && settings.command != "status" &&
      settings.command != "all") {
    error = "unknown service \"" + settings.command + "\"";
    return false;
  }
  for (int i = 2; i < argc; ++i) {
    std::string option = argv[i];
    // Options come in pairs with a value, so this is tested before the name is looked at: an
    // unknown option in last place is reported as needing a value.
    if (i + 1 >= argc) {
      error = option + " needs a value";
      return false;
    }
    std::string value = argv[++i];
    double number = 0;
    auto port = [&](uint16_t& out) {
      // The range is checked first, so the cast to int cannot overflow. The comparison then
      // refuses fractions: 7480.5 is cut to 7480 and no longer matches.
      if (!ParseNumber(value, 0, 65535, number) || number != static_cast<int>(number)) {
        error = option + ": \"" + value + "\" is not a port number";
        return false;
      }
      out = static_cast<uint16_t>(number);
      return true;
    };
    auto milliseconds = [&](int& out) {
      if (!ParseNumber(value, 0, 60000, number) || number != static_cast<int>(number)) {
        error = option + ": \"" + value + "\" is not a number of milliseconds (0 to 60000)";
        return false;
      }
      out = static_cast<int>(number);
      return true;
    };
    bool ok = true;
    if (option == "--bind") {
      settings.bind = value;
    } else if (option == "--lobby-port") {
      ok = port(settings.lobby.port);
    } else if (option == "--relay-port") {
      ok = port(settings.relayPort);
    } else if (option == "--status-port") {
      ok = port(settings.status.port);
    } else if (option == "--status-file") {
      settings.status.statusFile = value;
    } else if (option == "--relay-drop") {
      ok = ParseNumber(value, 0, 1, settings.relayDrop);
      if (!ok) error = option + ": \"" + value + "\" is not a share between 0 and 1";
    } else if (option == "--relay-delay-ms") {
      ok = milliseconds(settings.relayDelayMs);
    } else if (option == "--relay-jitter-ms") {
      ok = milliseconds(settings.relayJitterMs);
    } else if (option == "--relay-busy-poll-us") {
      ok = ParseNumber(value, 0, 10000, number) && number == static_cast<int>(number);
      if (ok) settings.relayBusyPollUs = static_cast<int>(number);
      else error = option + ": \"" + value + "\" is not a number of microseconds (0 to 10000)";
    } else if (option == "--store") {
      RedisAddress address;
      // The word "memory" is no address and is let through before the parser sees it. For anything
      // else the parse serves as a check and its address is dropped, so a bad one is a usage error
      // and not a failure at startup.
      ok = value == "memory" || ParseRedisAddress(value, address, error);
      if (!ok) error = option + ": " + error;
      settings.store = value;
    } else if (option == "--record-ttl") {
      // Fractions are welcome here, unlike in the counts and ports: 0.5 is half a second.
      ok = ParseNumber(value, 0.1, 86400, settings.recordTtlSeconds);
      if (!ok) error = option + ": \"" + value + "\" is not a number of seconds (0.1 to 86400)";
    } else if (option == "--metrics-port") {
      uint16_t metricsPort = 0;
      ok = port(metricsPort);
      settings.metricsPort = metricsPort;
    } else if (int* count = CountOption(settings, option)) {
      // The lower bound of 1 keeps 0 free to mean "not given" in Settings, so --max-records 0 is
      // refused and does not quietly turn into the default.
      ok = ParseNumber(value, 1, 100000, number) && number == static_cast<int>(number);
      if (!ok) error = option + ": \"" + value + "\" is not a count from 1 to 100000";
      *count = static_cast<int>(number);
    } else {
      error = "unknown option " + option;
      return false;
    }
    if (!ok) return false;
  }
  // Done after the loop, so that --bind and the limits work wherever they stand among the
  // arguments. The relay gets its address in Serve.
  settings.lobby.bind = settings.bind;
  settings.status.bind = settings.bind;
  if (settings.maxConnections > 0) {
    settings.lobby.limits.maxConnections = size_t(settings.maxConnections);
    settings.status.limits.maxConnections = size_t(settings.maxConnections);
  }
  // Serve gives the same number to the relay, where a more specific option can replace it.
  if (settings.maxPerAddress > 0) {
    settings.lobby.limits.maxConnectionsPerAddress = size_t(settings.maxPerAddress);
    settings.status.limits.maxConnectionsPerAddress = size_t(settings.maxPerAddress);
  }
  LobbyLimits& lobby = settings.lobby.limits;
  if (settings.maxLineBytes > 0) lobby.maxLineBytes = size_t(settings.maxLineBytes);
  if (settings.maxEntries > 0) lobby.maxEntries = size_t(settings.maxEntries);
  if (settings.maxFilters > 0) lobby.maxFilters = size_t(settings.maxFilters);
  if (settings.maxRecords > 0) lobby.maxRecordsPerConnection = size_t(settings.maxRecords);
  return true;
}

// Builds and starts the chosen services one after another on the calling thread, then gives each
// its own thread for Run and waits for them all. A Start that fails returns 1 before any thread
// exists, so there is nothing to stop or join on that path.
int Serve(const Settings& settings) {
  bool all = settings.command == "all";
  std::vector<std::function<void()>> runs;
  std::string error;

  std::unique_ptr<LobbyServer> lobby;
  if (all || settings.command == "lobby") {
    std::unique_ptr<MatchStore> store;
    if (settings.store != "memory") {
      RedisStoreOptions options;
      ParseRedisAddress(settings.store, options.address, error);  // checked with the arguments
      options.recordTtlSeconds = settings.recordTtlSeconds;
      store = std::make_unique<RedisMatchStore>(options);
    }
    // With the memory setting store is still null here, which leaves the lobby on records held in
    // this process.
    lobby = std::make_unique<LobbyServer>(settings.lobby, std::move(store));
    if (!lobby->Start(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // Added only once Start has succeeded. The lambda refers to the local pointer, which stays
    // alive because Serve joins the threads before it returns.
    runs.push_back([&lobby] { lobby->Run(stopRequested); });
  }
  std::unique_ptr<RelayServer> relay;
  if (all || settings.command == "relay") {
    RelayOptions options;
    options.bind = settings.bind;
    options.port = settings.relayPort;
    options.dropShare = settings.relayDrop;
    options.delayMs = settings.relayDelayMs;
    options.jitterMs = settings.relayJitterMs;
    options.busyPollUs = settings.relayBusyPollUs;
    // The order of these two lines decides which wins: with --max-per-address 50 and
    // --max-allocations-per-address 200 the relay gets 200, however they were ordered on the
    // command line, while lobby and status stay at 50.
    if (settings.maxPerAddress > 0) options.maxAllocationsPerAddress = settings.maxPerAddress;
    if (settings.maxAllocationsPerAddress > 0) options.maxAllocationsPerAddress = settings.maxAllocationsPerAddress;
    if (settings.maxAllocations > 0) options.maxAllocations = settings.maxAllocations;
    relay = std::make_unique<RelayServer>(options);
    if (!relay->Start(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    runs.push_back([&relay] { relay->Run(stopRequested); });
  }
  // The numbers of this process's lobby and relay, for the status service's /metrics and
  // for a node's own metrics port.
  auto metrics = [&lobby, &relay] {
    // A service that this process does not run is a null pointer and adds no text. Both pointers
    // are looked at when the metrics are asked for, not when the lambda is made.
    return (lobby ? lobby->MetricsText() : std::string()) + (relay ? relay->MetricsText() : std::string());
  };
  // Declared after lobby and relay and so destroyed before them; the metrics lambda these servers
  // hold refers to both.
  std::vector<std::unique_ptr<StatusServer>> http;
  if (all || settings.command == "status") {
    StatusOptions options = settings.status;
    options.metrics = metrics;
    http.push_back(std::make_unique<StatusServer>(options));
  }
  // This comes on top of the status service: "all" with a metrics port runs two HTTP servers that
  // report the same numbers.
  if (settings.metricsPort >= 0) {
    StatusOptions options;
    options.bind = settings.bind;
    options.port = static_cast<uint16_t>(settings.metricsPort);
    options.statusFile.clear();
    options.metrics = metrics;
    http.push_back(std::make_unique<StatusServer>(options));
  }
  for (auto& server : http) {
    if (!server->Start(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    // Refers to the element inside http, so the vector has to be complete before this loop; a
    // later push_back could move its elements and leave the reference dangling.
    runs.push_back([&server] { server->Run(stopRequested); });
  }

  // A service that ends on its own takes the others down with it, so the process never
  // goes on half-serving.
  std::atomic<bool> unexpected{false};
  std::vector<std::thread> threads;
  for (auto& run : runs) {
    threads.emplace_back([&run, &unexpected] {
      run();
      // The test must come before the store below it. The first service to return without a stop
      // request marks the end as unexpected; the others then find the flag set and do not. After
      // SIGTERM the flag is already set, so no thread marks anything.
      if (!stopRequested) unexpected = true;
      stopRequested = true;
    });
  }
  // The threads use locals of this function (runs, unexpected and the services), so all of them
  // must have ended before it returns.
  for (std::thread& thread : threads) thread.join();
  ServiceLog("lurk-server", unexpected ? "a service failed; stopped" : "stopped");
  // The exit status tells a requested stop (0) from a service that ended by itself (1); main uses
  // 2 for a bad command line.
  return unexpected ? 1 : 0;
}

}  // namespace
}  // namespace lurk

int main(int argc, char** argv) {
  lurk::Settings settings;
  std::string error;
  // Recognised only as the sole argument: "lobby --help" goes on to ParseArguments, which reports
  // an option without a value.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(lurk::USAGE, stdout);
    return 0;
  }
  if (!lurk::ParseArguments(argc, argv, settings, error)) {
    std::fprintf(stderr, "lurk-server: %s\n%s", error.c_str(), lurk::USAGE);
    return 2;
  }
  // Installed before Serve, so a signal that arrives while services are still starting is
  // remembered in the flag their Run is given.
  std::signal(SIGINT, lurk::OnSignal);
  std::signal(SIGTERM, lurk::OnSignal);
  // Without this, writing to a connection whose peer has closed it could end the whole process;
  // ignored, the write fails with EPIPE instead.
  std::signal(SIGPIPE, SIG_IGN);
  return lurk::Serve(settings);
}
