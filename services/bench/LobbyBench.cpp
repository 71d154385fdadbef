// Lobby throughput over loopback with 100 connections, each with one request at a time,
// cycling create, look up by name, list, destroy; and the same figure against a private
// redis-server's PING_INLINE rate with as many connections, as a yardstick for the machine.
// Also the time of one LIKE judgement at its worst.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPort.h"
#include "engine/wire/LobbyResponse.h"
#include "services/ServiceLog.h"
#include "services/lobby/LobbyServer.h"
#include "services/lobby/MatchFilter.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int CONNECTIONS = 100;
constexpr auto WARM_UP = std::chrono::milliseconds(300);
constexpr auto MEASURE = std::chrono::seconds(2);
constexpr uint64_t MAX_REQUESTS = 2000000;
constexpr int REDIS_REQUESTS = 200000;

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
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

struct Client {
  int fd = -1;
  int step = 0;
  std::string name;
  std::string matchId = "0";
  std::string input;
};

std::string NextRequest(Client& client) {
  static const std::string ID = "benchbenchbench0";
  switch (client.step % 4) {
    case 0: return "2|" + ID + "|\"\",2|0,Name,\"" + client.name + "\"|1,Port,40000|0,Version,\"1.97\"|1,Level,1\n";
    case 1: return "1|" + ID + "|0,10,1|0,Name,\"" + client.name + "\",0\n";
    case 2: return "1|" + ID + "|0,16,1\n";
    default: return "3|" + ID + "|" + client.matchId + "\n";
  }
}

// Requests per second, or a negative number when the lobby could not be reached.
double MeasureLobby() {
  SetServiceLogQuiet(true);
  LobbyOptions options;
  options.port = 0;
  options.limits.maxConnectionsPerAddress = CONNECTIONS;  // every connection comes from 127.0.0.1
  LobbyServer server(options);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "lobby_bench: %s\n", error.c_str());
    return -1;
  }
  std::atomic<bool> stop{false};
  std::thread serving([&] { server.Run(stop); });

  std::vector<Client> clients(CONNECTIONS);
  std::vector<pollfd> fds(CONNECTIONS);
  bool ok = true;
  for (int i = 0; i < CONNECTIONS; ++i) {
    clients[i].fd = ConnectLoopback(server.Port());
    clients[i].name = "BENCH" + std::to_string(i);
    ok = ok && clients[i].fd >= 0;
    fds[i] = {clients[i].fd, POLLIN, 0};
  }
  uint64_t counted = 0;
  double rate = -1;
  if (ok) {
    for (Client& client : clients) {
      std::string request = NextRequest(client);
      ::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    Clock::time_point start = Clock::now();
    Clock::time_point measureStart = start + WARM_UP;
    Clock::time_point end = measureStart + MEASURE;
    bool measuring = false;
    while (Clock::now() < end && counted < MAX_REQUESTS && ok) {
      if (!measuring && Clock::now() >= measureStart) {
        measuring = true;
        counted = 0;
      }
      if (::poll(fds.data(), fds.size(), 1000) <= 0) {
        ok = false;
        break;
      }
      for (int i = 0; i < CONNECTIONS; ++i) {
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
        if (newline == std::string::npos) continue;
        std::string_view id, body;
        std::string line = client.input.substr(0, newline);
        client.input.erase(0, newline + 1);
        if (!SplitLobbyAnswer(line, id, body) || body.substr(0, 6) == "ERROR,") {
          std::fprintf(stderr, "lobby_bench: unexpected answer %s\n", line.c_str());
          ok = false;
          break;
        }
        if (client.step % 4 == 0) client.matchId = std::string(body.substr(0, body.find(',')));
        ++client.step;
        ++counted;
        std::string request = NextRequest(client);
        ::send(client.fd, request.data(), request.size(), MSG_NOSIGNAL);
      }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - measureStart).count();
    if (ok && measuring && seconds > 0) rate = static_cast<double>(counted) / seconds;
  }
  for (Client& client : clients) {
    if (client.fd >= 0) ::close(client.fd);
  }
  stop = true;
  serving.join();
  return rate;
}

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
    int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
           "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (redis < 0) return NAN;
  bool up = false;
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
        if (std::strncmp(line, prefix, std::strlen(prefix)) == 0) rate = std::strtod(line + std::strlen(prefix), nullptr);
      }
      pclose(output);
    }
  } else {
    std::fprintf(stderr, "lobby_bench: the private redis-server did not come up\n");
  }
  kill(redis, SIGTERM);
  waitpid(redis, nullptr, 0);
  if (!(rate > 0)) std::fprintf(stderr, "lobby_bench: no PING_INLINE figure from redis-benchmark\n");
  return rate > 0 ? rate : NAN;
}

// One LIKE judgement at its worst: a 4000-byte text against a 64-byte pattern that almost
// matches everywhere and never does (a back-tracking matcher takes text length times pattern
// length for it).
double WorstLikeMicroseconds() {
  std::string text(4000, 'a');
  std::string pattern = "%" + std::string(LIKE_SEGMENT_MAX_BYTES - 3, 'a') + "b%";
  constexpr int ROUNDS = 2000;
  int matched = 0;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < ROUNDS; ++i) matched += MatchesLikePattern(text, pattern) ? 1 : 0;
  double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / ROUNDS;
  if (matched != 0) std::fprintf(stderr, "lobby_bench: the LIKE pattern matched\n");
  return us;
}

}  // namespace
}  // namespace lurk

int main() {
  signal(SIGPIPE, SIG_IGN);
  double lobby = lurk::MeasureLobby();
  if (lobby < 0) {
    std::fprintf(stderr, "lobby_bench: the lobby run failed\n");
    return 1;
  }
  std::printf("lobby_req_per_s: %.0f req/s\n", lobby);
  std::printf("lobby_like_worst_us: %.2f us\n", lurk::WorstLikeMicroseconds());
  std::fflush(stdout);
  double redis = lurk::MeasureRedis();
  std::printf("lobby_vs_redis: %.3f ratio\n", lobby / redis);
  return 0;
}
