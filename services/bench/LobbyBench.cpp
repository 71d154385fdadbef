// Lobby throughput over loopback with 100 connections, each with one request at a time,
// cycling create, look up by name, list, destroy: one node on the memory store, one and two
// nodes on a private redis-server; the 99th percentile of a look-up by name with 10,000
// records and 1,000 players; and the memory node's rate against the redis-server's own
// PING_INLINE rate with as many connections, as a yardstick for the machine. Also the time of
// one LIKE judgement at its worst.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPort.h"
#include "tests/support/RedisProcess.h"
#include "engine/wire/LobbyResponse.h"
#include "services/ServiceLog.h"
#include "services/lobby/LobbyServer.h"
#include "services/lobby/MatchFilter.h"
#include "services/lobby/RedisMatchStore.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int CONNECTIONS = 100;
constexpr auto WARM_UP = std::chrono::milliseconds(300);
constexpr auto MEASURE = std::chrono::seconds(2);
// Ends a run early on a very fast machine; the rate is still right, since it is divided by the
// time that really passed.
constexpr uint64_t MAX_REQUESTS = 2000000;
constexpr int REDIS_REQUESTS = 200000;
constexpr int RECORDS_PER_CONNECTION = 10;
constexpr int PLAYERS = 1000;
// Has to be a multiple of PLAYERS, and RECORDS / PLAYERS must not exceed RECORDS_PER_CONNECTION:
// each player creates 10000 / 1000 = 10 records, just what BenchLimits allows. With more, the
// lobby would replace a connection's oldest ones and look-ups would miss.
constexpr int RECORDS = 10000;
constexpr auto P99_MEASURE = std::chrono::seconds(2);

int ConnectLoopback(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  int yes = 1;
  // Requests are small and sent one by one; without TCP_NODELAY the kernel might hold one back to
  // merge it with the next, and the delay would count as lobby time.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

// One connection and its place in the request cycle. matchId is the record its last create
// returned, for the destroy three steps later; input holds bytes received but not yet taken as a
// line.
struct Client {
  int fd = -1;
  int step = 0;
  std::string name;
  std::string matchId = "0";
  std::string input;
};

// Gives the request for the client's current step without advancing it. The caller raises step
// once the answer is in, so step 5 is a look-up by name (5 % 4 = 1).
std::string NextRequest(Client& client) {
  static const std::string ID = "benchbenchbench0";
  switch (client.step % 4) {
    case 0: return "2|" + ID + "|\"\",2|0,Name,\"" + client.name + "\"|1,Port,40000|0,Version,\"1.97\"|1,Level,1\n";
    case 1: return "1|" + ID + "|0,10,1|0,Name,\"" + client.name + "\",0\n";
    case 2: return "1|" + ID + "|0,16,1\n";
    default: return "3|" + ID + "|" + client.matchId + "\n";
  }
}

// Lobby nodes in this process, each on its own thread, on the memory store or each with its
// own connection to one Redis server.
class LobbyNodes {
 public:
  // Starts the nodes one by one and creates their threads only when all are listening. If a Start
  // fails, ok() turns false and no thread exists, so the destructor has nothing to join.
  LobbyNodes(int count, const RedisProcess* redis, LobbyLimits limits) {
    SetServiceLogQuiet(true);
    // Nodes of one run share this prefix and therefore their records, while the process id and the
    // run number keep them apart from records an earlier run left in the same Redis.
    std::string prefix = "bench" + std::to_string(::getpid()) + "-" + std::to_string(++_runs) + ":";
    for (int i = 0; i < count; ++i) {
      LobbyOptions options;
      options.port = 0;
      options.limits = limits;
      std::unique_ptr<MatchStore> store;
      if (redis) {
        RedisStoreOptions redisOptions;
        redisOptions.address = {"127.0.0.1", redis->Port(), 0};
        redisOptions.prefix = prefix;
        store = std::make_unique<RedisMatchStore>(redisOptions);
      }
      _servers.push_back(std::make_unique<LobbyServer>(options, std::move(store)));
      std::string error;
      if (!_servers.back()->Start(error)) {
        std::fprintf(stderr, "lobby_bench: %s\n", error.c_str());
        _ok = false;
        return;
      }
      ports.push_back(_servers.back()->Port());
    }
    // A loop of its own, because each thread refers to an element of _servers, which must not grow
    // any more.
    for (auto& server : _servers) _threads.emplace_back([this, &server] { server->Run(_stop); });
  }
  // Joins in the body, before the members go: the threads use _servers and _stop until they end.
  ~LobbyNodes() {
    _stop = true;
    for (std::thread& thread : _threads) thread.join();
  }
  bool ok() const { return _ok; }
  std::vector<uint16_t> ports;

 private:
  static inline int _runs = 0;
  bool _ok = true;
  std::atomic<bool> _stop{false};
  std::vector<std::unique_ptr<LobbyServer>> _servers;
  std::vector<std::thread> _threads;
};

LobbyLimits BenchLimits(size_t connections) {
  LobbyLimits limits;
  // At the usual limit per address most of the connections would be refused.
  limits.maxConnectionsPerAddress = connections;  // every connection comes from 127.0.0.1
  limits.maxRecordsPerConnection = RECORDS_PER_CONNECTION;
  return limits;
}

// The line of an answer, blocking (at most a second); empty when none came.
std::string ReadAnswer(Client& client) {
  // Looks in the buffer before it touches the socket. One recv may bring several answers; the rest
  // stays in input for later calls, which MeasureP99 relies on when it reads ten answers to one
  // send.
  while (true) {
    size_t newline = client.input.find('\n');
    if (newline != std::string::npos) {
      std::string line = client.input.substr(0, newline);
      client.input.erase(0, newline + 1);
      return line;
    }
    pollfd fd{client.fd, POLLIN, 0};
    char chunk[65536];
    ssize_t got = ::poll(&fd, 1, 1000) > 0 ? ::recv(client.fd, chunk, sizeof chunk, 0) : -1;
    if (got <= 0) return "";
    client.input.append(chunk, static_cast<size_t>(got));
  }
}

bool IsGoodAnswer(const std::string& line) {
  std::string_view id, body;
  if (SplitLobbyAnswer(line, id, body) && body.substr(0, 6) != "ERROR,") return true;
  std::fprintf(stderr, "lobby_bench: unexpected answer %s\n", line.c_str());
  return false;
}

// Requests per second over the nodes (clients spread over them in turn), or a negative
// number when they could not be reached.
double MeasureLobby(int nodes, const RedisProcess* redis) {
  // The nodes live for this one measurement and are stopped on return, so runs do not share a
  // lobby.
  LobbyNodes lobby(nodes, redis, BenchLimits(CONNECTIONS));
  if (!lobby.ok()) return -1;
  std::vector<Client> clients(CONNECTIONS);
  std::vector<pollfd> fds(CONNECTIONS);
  bool ok = true;
  for (int i = 0; i < CONNECTIONS; ++i) {
    // With two nodes, clients 0, 2, 4 and so on use the first and the odd ones the second, 50
    // each.
    clients[i].fd = ConnectLoopback(lobby.ports[size_t(i) % lobby.ports.size()]);
    clients[i].name = "BENCH" + std::to_string(i);
    ok = ok && clients[i].fd >= 0;
    fds[i] = {clients[i].fd, POLLIN, 0};
  }
  uint64_t counted = 0;
  double rate = -1;
  if (ok) {
    // Puts one request in flight per client. From here on each answer triggers that client's next
    // request, so the load stays at 100 requests at a time.
    for (Client& client : clients) {
      std::string request = NextRequest(client);
      ::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    Clock::time_point start = Clock::now();
    Clock::time_point measureStart = start + WARM_UP;
    Clock::time_point end = measureStart + MEASURE;
    bool measuring = false;
    while (Clock::now() < end && counted < MAX_REQUESTS && ok) {
      // Answers of the warm-up are counted and then thrown away, so connection setup and cold
      // caches do not lower the rate.
      if (!measuring && Clock::now() >= measureStart) {
        measuring = true;
        counted = 0;
      }
      // Clients always have a request open here, so a full second without any answer means the
      // lobby has stalled, and the run fails.
      if (::poll(fds.data(), fds.size(), 1000) <= 0) {
        ok = false;
        break;
      }
      for (int i = 0; i < CONNECTIONS && ok; ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        Client& client = clients[i];
        char chunk[65536];
        ssize_t got = ::recv(client.fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
          ok = false;
          break;
        }
        client.input.append(chunk, static_cast<size_t>(got));
        size_t newline = client.input.find('\n');
        // Half a line waits for a later poll. This also means that ReadAnswer below finds a
        // complete line and does not block the other clients.
        if (newline == std::string::npos) continue;
        std::string line = ReadAnswer(client);
        ok = IsGoodAnswer(line);
        // Step 0 was a create, whose answer carries the new id between the first bar and the first
        // comma: from "benchbenchbench0|57,..." the start is 17 and the length 19 - 16 - 1 = 2,
        // giving "57".
        if (client.step % 4 == 0) client.matchId = line.substr(line.find('|') + 1, line.find(',') - line.find('|') - 1);
        ++client.step;
        ++counted;
        std::string request = NextRequest(client);
        ::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL);
      }
    }
    // Uses the clock again and not MEASURE, since the loop may end early at MAX_REQUESTS or run
    // slightly over.
    double seconds = std::chrono::duration<double>(Clock::now() - measureStart).count();
    if (ok && measuring && seconds > 0) rate = static_cast<double>(counted) / seconds;
  }
  for (Client& client : clients) {
    if (client.fd >= 0) ::close(client.fd);
  }
  return rate;
}

// The 99th percentile of a look-up by name, in milliseconds, with RECORDS records in the
// store and PLAYERS connections each looking one up once a second (as a joining player
// does), spread evenly over the second; negative when the run failed.
double MeasureP99(const RedisProcess* redis) {
  LobbyNodes lobby(1, redis, BenchLimits(PLAYERS));
  if (!lobby.ok()) return -1;
  std::vector<Client> players(PLAYERS);
  static const std::string ID = "benchbenchbench0";
  for (int i = 0; i < PLAYERS; ++i) {
    Client& player = players[size_t(i)];
    player.fd = ConnectLoopback(lobby.ports[0]);
    if (player.fd < 0) return -1;
    std::string creates;
    // Player i creates the names from i * 10 on, so player 3 owns MATCH30 to MATCH39 and the names
    // 0 to 9999 each exist once. The ten requests go out in one send.
    for (int r = 0; r < RECORDS / PLAYERS; ++r) {
      creates += "2|" + ID + "|\"\",2|0,Name,\"MATCH" + std::to_string(i * (RECORDS / PLAYERS) + r) +
                 "\"|0,Address,\"203.0.113.7\"|1,Port,40000|0,Version,\"1.97\"|1,Horrific,0|1,Level,1\n";
    }
    ::send(player.fd, creates.data(), creates.size(), MSG_NOSIGNAL);
  }
  // All answers are awaited before the clock starts, so the look-ups run against the full set of
  // records.
  for (Client& player : players) {
    for (int r = 0; r < RECORDS / PLAYERS; ++r) {
      if (!IsGoodAnswer(ReadAnswer(player))) return -1;
    }
  }
  std::vector<double> latencies;
  std::vector<Clock::time_point> sent(PLAYERS);
  std::vector<bool> asking(PLAYERS, false);
  // A fixed seed makes the sequence of looked-up names the same in every run.
  std::mt19937 random(7);
  Clock::time_point start = Clock::now();
  Clock::time_point end = start + P99_MEASURE;
  // The moment player i should ask in a given round: for i = 250 and round 1 it is 1,000,000 +
  // 250,000 microseconds, or 1.25 s after the start.
  auto dueOf = [&](int i, int round) {
    return start + std::chrono::microseconds(1000000LL * round + 1000000LL * i / PLAYERS);
  };
  std::vector<pollfd> fds(PLAYERS);
  for (int i = 0; i < PLAYERS; ++i) fds[size_t(i)] = {players[size_t(i)].fd, POLLIN, 0};
  size_t nextDue = 0;  // players ask in turn: player i at i/PLAYERS of each second
  int turn = 0;
  while (Clock::now() < end) {
    Clock::time_point now = Clock::now();
    // Catches up with all players that fell due since the last pass, not just one, so time spent
    // reading answers does not shift the schedule.
    while (dueOf(int(nextDue), turn) <= now) {
      size_t i = nextDue;
      // A player whose answer is still open sits this turn out. That keeps one request per
      // connection, so the single send time in sent[i] belongs to the answer that arrives next.
      if (!asking[i]) {
        std::string ask = "1|" + ID + "|0,10,1|0,Name,\"MATCH" + std::to_string(random() % RECORDS) + "\",0\n";
        ::send(players[i].fd, ask.data(), ask.size(), MSG_NOSIGNAL);
        sent[i] = Clock::now();
        asking[i] = true;
      }
      if (++nextDue == size_t(PLAYERS)) {
        nextDue = 0;
        ++turn;
      }
    }
    // The cast cuts to whole milliseconds, so a wait of 0.7 ms becomes 0 and the loop polls again
    // instead of oversleeping the next turn. The clamp to 0 matters because poll takes a negative
    // timeout as "wait forever".
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(dueOf(int(nextDue), turn) - Clock::now());
    if (::poll(fds.data(), fds.size(), int(std::max<int64_t>(0, wait.count()))) < 0) return -1;
    for (size_t i = 0; i < size_t(PLAYERS); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      std::string line = ReadAnswer(players[i]);
      // Each name asked for exists, so an answer without a match name, or one nobody asked for,
      // spoils the whole measurement.
      if (!asking[i] || !IsGoodAnswer(line) || line.find("MATCH") == std::string::npos) return -1;
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent[i]).count());
      asking[i] = false;
    }
  }
  for (Client& player : players) ::close(player.fd);
  if (latencies.empty()) return -1;
  std::sort(latencies.begin(), latencies.end());
  // With 2000 samples the index is 1980, which leaves 19 slower ones. The division rounds down, so
  // the index stays below the size even for a single sample.
  return latencies[latencies.size() * 99 / 100];
}

// Asks the shell, since redis-server and redis-benchmark are started by name. The name is put into
// the command unquoted, so pass plain program names.
bool OnPath(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// PING_INLINE requests per second of a private redis-server on loopback, or NAN.
double MeasureRedis() {
  if (!OnPath("redis-server") || !OnPath("redis-benchmark")) {
    std::fprintf(stderr, "lobby_bench: redis-server or redis-benchmark is not installed; no comparison\n");
    return NAN;
  }
  uint16_t port = UnusedLoopbackPort();
  std::string portText = std::to_string(port);
  pid_t redis = fork();
  if (redis == 0) {
    // The child's output is sent away so that it does not mix with the figures on stdout.
    int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
           "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit skips the parent's exit handlers and stdio buffers, which
    // the child holds as copies.
    _exit(127);
  }
  if (redis < 0) return NAN;
  bool up = false;
  // Tries to connect up to 100 times, 30 ms apart, so the server has about three seconds to come
  // up.
  for (int i = 0; i < 100 && !up; ++i) {
    int fd = ConnectLoopback(port);
    up = fd >= 0;
    if (up) ::close(fd);
    else std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  double rate = NAN;
  if (up) {
    std::string command = "timeout 60 redis-benchmark -h 127.0.0.1 -p " + portText + " -c " +
                          std::to_string(CONNECTIONS) + " -n " + std::to_string(REDIS_REQUESTS) +
                          " -t ping_inline --csv 2>/dev/null";
    if (FILE* output = popen(command.c_str(), "r")) {
      char line[512];
      while (std::fgets(line, sizeof line, output)) {
        const char* prefix = "\"PING_INLINE\",\"";
        // The prefix includes the quote that opens the second CSV field, so strtod starts right at
        // the digits: a line beginning "PING_INLINE","150000.00" gives 150000.
        if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) rate = std::strtod(line + std::strlen(prefix), nullptr);
      }
      pclose(output);
    }
  } else {
    std::fprintf(stderr, "lobby_bench: the private redis-server did not come up\n");
  }
  // Runs whether or not the server came up; waitpid reaps the child so that no zombie stays
  // behind.
  kill(redis, SIGTERM);
  waitpid(redis, nullptr, 0);
  // Written as a negation so that NAN, which compares false with everything, is reported too.
  if (!(rate > 0)) std::fprintf(stderr, "lobby_bench: no PING_INLINE figure from redis-benchmark\n");
  return rate > 0 ? rate : NAN;
}

// One LIKE judgement at its worst: a 4000-byte text against a 64-byte pattern that almost
// matches everywhere and never does (a back-tracking matcher takes text length times pattern
// length for it).
double WorstLikeMicroseconds() {
  std::string text(4000, 'a');
  // The three bytes taken off make room for the two percent signs and the b: with a limit of 64
  // that is 61 times a, and the b never occurs in the text.
  std::string pattern = "%" + std::string(LIKE_SEGMENT_MAX_BYTES - 3, 'a') + "b%";
  constexpr int ROUNDS = 2000;
  int matched = 0;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < ROUNDS; ++i) matched += MatchesLikePattern(text, pattern) ? 1 : 0;
  double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / ROUNDS;
  // Using the count shows that the case is the intended one, and also keeps the compiler from
  // dropping the calls.
  if (matched != 0) std::fprintf(stderr, "lobby_bench: the LIKE pattern matched\n");
  return us;
}

}  // namespace
}  // namespace lurk

int main() {
  signal(SIGPIPE, SIG_IGN);
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  // Both ends of a connection are in this process, so 1000 players take 2000 descriptors; 4 * 1000
  // + 256 = 4256 leaves room. The soft limit is raised at most to the hard one and never lowered.
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4 * lurk::PLAYERS + 256));
  setrlimit(RLIMIT_NOFILE, &files);
  double lobby = lurk::MeasureLobby(1, nullptr);
  // Only this first run is required: its rate is also the numerator of the last ratio. Without
  // Redis the program leaves out those figures and still returns 0.
  if (lobby < 0) {
    std::fprintf(stderr, "lobby_bench: the lobby run failed\n");
    return 1;
  }
  std::printf("lobby_req_per_s: %.0f req/s\n", lobby);
  std::printf("lobby_like_worst_us: %.2f us\n", lurk::WorstLikeMicroseconds());
  std::printf("lobby_p99_ms: %.3f ms\n", lurk::MeasureP99(nullptr));
  std::fflush(stdout);
  lurk::RedisProcess redisStore;
  if (redisStore.Start()) {
    double one = lurk::MeasureLobby(1, &redisStore);
    double two = lurk::MeasureLobby(2, &redisStore);
    std::printf("lobby_req_per_s_redis: %.0f req/s\n", one);
    std::printf("lobby_req_per_s_redis_2_nodes: %.0f req/s\n", two);
    std::printf("lobby_redis_2_nodes_vs_1: %.2f ratio\n", two / one);
    std::printf("lobby_p99_ms_redis: %.3f ms\n", lurk::MeasureP99(&redisStore));
  } else {
    std::fprintf(stderr, "lobby_bench: no private redis-server for the store; no Redis figures\n");
  }
  // Empties the buffer before MeasureRedis forks, and shows the figures so far while the benchmark
  // runs.
  std::fflush(stdout);
  double redis = lurk::MeasureRedis();
  // If there is no Redis rate the divisor is NAN, and the ratio is printed as nan.
  std::printf("lobby_vs_redis: %.3f ratio\n", lobby / redis);
  return 0;
}
