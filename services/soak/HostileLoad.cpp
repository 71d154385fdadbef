// Good players and attackers side by side against one `lurk-server all`, on loopback only.
// The attackers bind other loopback addresses (127.0.0.2, ...), so the per-address limits
// meet them as they would meet other machines. What they send is what once took the
// services down or locked players out: idle and slow-line connections by the hundred, list
// floods that never read their answers, costly LIKE patterns, relay datagrams forged with
// wrong tokens or without cookies, oversized HTTP heads and slow HTTP clients.
//
// The server runs as a child with its address space limited, so a burst of memory kills it
// instead of going unnoticed. Every loop stops at its count or at the deadline, whichever
// comes first. Checks: the good players' answers are all correct, their p99 stays bounded,
// the relayed pair loses almost nothing, the server's memory stays bounded and it is alive
// at the end. Prints `name: value unit` lines and one "N passed, N failed" line; exits 1 on
// a failed check.
//
//   hostile_load [--seconds S]   (default 6; ./test runs it for 2)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/wire/LobbyResponse.h"
#include "engine/wire/RelayProtocol.h"
#include "services/tests/LineClient.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Bounds of the checks (generous: the machine may be a busy 2-core one).
constexpr double MAX_LOBBY_P99_MS = 250;
constexpr double MAX_STATUS_P99_MS = 250;
// A share of the datagrams sent, not a percentage: 6000 sent and 5800 received is a loss of about
// 0.033, which passes.
constexpr double MAX_PAIR_LOSS = 0.05;
constexpr long MAX_SERVER_RSS_MB = 300;
constexpr rlim_t SERVER_ADDRESS_SPACE = rlim_t(1) << 30;  // 1 GiB for the server child

const std::string GOOD_NAME = "GOOD";
// The good host creates its match under this id and the good players list by it. They demand
// exactly one match in the answer, so no other client in this program may create one under the
// same id.
const std::string TID = "hostileloadgood1";

// --- the server child -----------------------------------------------------------------

class Server {
 public:
  explicit Server(const std::string& statusFile) {
    int pipeFds[2];
    // On failure `_pid` and `_log` stay -1 and no reader starts. Wait() then finds nothing, so
    // Run() reports that the server did not start, and the destructor has nothing to clean up.
    if (::pipe(pipeFds) != 0) return;
    _pid = ::fork();
    if (_pid == 0) {
      // Both the soft and the hard limit are set, so the child cannot raise its own ceiling again.
      // The limit is set after the fork and survives the exec, so it binds the server and not this
      // process.
      rlimit limit{SERVER_ADDRESS_SPACE, SERVER_ADDRESS_SPACE};
      ::setrlimit(RLIMIT_AS, &limit);
      ::dup2(pipeFds[1], STDERR_FILENO);
      ::close(pipeFds[0]);
      ::execl(LURK_SERVER_PATH, LURK_SERVER_PATH, "all", "--lobby-port", "0", "--relay-port", "0", "--status-port",
              "0", "--status-file", statusFile.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    // The parent's copy of the write end is closed by now. While it stayed open, read() would
    // never see the end of the log and the reader could not be joined.
    _log = pipeFds[0];
    _reader = std::thread([this] { ReadLog(); });
  }
  // The order matters: the child is killed and reaped first, which closes its end of the pipe, so
  // ReadLog() sees the end of the file and the join returns. The descriptor is closed only when no
  // thread reads it any more.
  ~Server() {
    if (_pid > 0 && Alive()) ::kill(_pid, SIGKILL);
    if (_pid > 0) ::waitpid(_pid, nullptr, 0);
    if (_reader.joinable()) _reader.join();
    if (_log >= 0) ::close(_log);
  }

  // The first group of the first log line matching `pattern`, waiting up to five seconds.
  std::string Wait(const std::string& pattern) {
    // The pattern needs one capture group, since the first group is what comes back. No match
    // within the time gives an empty string, which Run() turns into port 0 with atoi and takes as
    // a failed start.
    std::regex wanted(pattern);
    for (auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(10ms)) {
      std::lock_guard<std::mutex> guard(_lock);
      std::smatch match;
      if (std::regex_search(_start, match, wanted)) return match[1].str();
    }
    return "";
  }
  // A child can be reaped only once. The call that sees it end records that in `_exited`, because
  // a later waitpid() would return -1 rather than the pid, and the dead server would look alive.
  bool Alive() {
    if (_exited) return false;
    int status = 0;
    if (::waitpid(_pid, &status, WNOHANG) == _pid) {
      _exited = true;
      _status = status;
    }
    return !_exited;
  }
  long RssMb() const {
    std::ifstream in("/proc/" + std::to_string(_pid) + "/status");
    for (std::string line; std::getline(in, line);) {
      // The kernel gives VmRSS in kB, and atol skips the blanks before the number and stops at the
      // unit: 51200 kB becomes 50. Without such a line, as when the process is gone, the result is
      // 0, which the memory check refuses as a peak.
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
    }
    return 0;
  }
  std::string LogTail() {
    std::lock_guard<std::mutex> guard(_lock);
    return _tail;
  }

 private:
  // Drains the log all the time, so the server never blocks on a full pipe; keeps its start
  // (the listening lines) and its last few kilobytes.
  void ReadLog() {
    char chunk[4096];
    for (ssize_t got; (got = ::read(_log, chunk, sizeof chunk)) > 0;) {
      std::lock_guard<std::mutex> guard(_lock);
      // The size is tested before a whole chunk is added, so `_start` ends up below 8192 bytes and
      // then stays as it is. Wait() searches only this part, so a line it looks for has to come
      // early in the log.
      if (_start.size() < 4096) _start.append(chunk, static_cast<size_t>(got));
      _tail.append(chunk, static_cast<size_t>(got));
      // Trimming starts only above 8192 bytes and goes back to 4096, so the front is not erased
      // again for every chunk. A long log therefore leaves between 4 and 8 KB for LogTail().
      if (_tail.size() > 8192) _tail.erase(0, _tail.size() - 4096);
    }
  }

  pid_t _pid = -1;
  int _log = -1;
  bool _exited = false;
  int _status = 0;
  std::thread _reader;
  std::mutex _lock;
  std::string _start, _tail;
};

// --- what the run records ---------------------------------------------------------------

struct Results {
  // Guards the vectors and the two pair counts while the threads run; `attackSends` is atomic and
  // needs no lock. Run() reads everything without it, but only after joining the threads.
  std::mutex lock;
  std::vector<double> lobbyMs, statusMs;
  std::vector<std::string> wrong;  // good answers that were not what they should be
  uint64_t pairSent = 0, pairReceived = 0;
  std::atomic<uint64_t> attackSends{0};

  void Wrong(const std::string& what) {
    std::lock_guard<std::mutex> guard(lock);
    // Ten messages are enough to explain a failure and keep the output short. One entry already
    // fails the check, so dropping the later ones does not change the result.
    if (wrong.size() < 10) wrong.push_back(what);
  }
  // `into` must be a vector of this same object, since `lock` is what protects it: the four good
  // lobby players all append to `lobbyMs`.
  void Time(std::vector<double>& into, Clock::duration d) {
    std::lock_guard<std::mutex> guard(lock);
    into.push_back(std::chrono::duration<double, std::milli>(d).count());
  }
};

// Takes a copy, so sorting leaves the recorded order alone. With 200 values the index is 198, the
// second largest; with 100 or fewer it is the last, so the result is simply the maximum. No values
// give 0, which would pass any upper bound.
double P99(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// Each kind of hostile client has its own number, from 2 to 9, so a limit kept per address counts
// them apart from each other and from the good players.
std::string Attacker(int n) { return "127.0.0." + std::to_string(n); }

// --- lobby ---------------------------------------------------------------------------------

void GoodLobbyPlayer(uint16_t port, Clock::time_point end, Results& results) {
  LineClient client(port);
  if (!client.connected()) return results.Wrong("a good lobby player could not connect");
  const std::string request = "1|" + TID + "|0,10,1|0,Name,\"" + GOOD_NAME + "\",0\n";
  for (int i = 0; i < 100000 && Clock::now() < end; ++i) {
    auto start = Clock::now();
    if (!client.Send(request)) return results.Wrong("a good lobby player's request could not be sent");
    std::optional<std::string> answer = client.ReadLine(3000);
    if (!answer) return results.Wrong("a good lobby player got no answer");
    // The time is taken before the answer is checked, so a wrong answer still counts towards the
    // p99, while a missing one is recorded only as wrong.
    results.Time(results.lobbyMs, Clock::now() - start);
    std::string_view id, body;
    std::vector<LobbyMatch> matches;
    std::string error;
    // The checks run from left to right and stop at the first failure. `matches[0]` is therefore
    // read only once the size is known to be 1, and the entry's value only once the entry was
    // found.
    if (!SplitLobbyAnswer(*answer, id, body) || id != TID || !DecodeMatchList(body, true, matches, error) ||
        matches.size() != 1 || !FindLobbyEntry(matches[0].data, "Name") ||
        FindLobbyEntry(matches[0].data, "Name")->value != GOOD_NAME) {
      return results.Wrong("a good lobby answer was " + answer->substr(0, 80));
    }
    std::this_thread::sleep_for(5ms);
  }
}

void IdleConnections(uint16_t port, Clock::time_point end, Results& results) {
  // Holding the clients here keeps their connections open until the deadline; they close when the
  // function returns.
  std::vector<std::unique_ptr<LineClient>> held;
  for (int i = 0; i < 600 && Clock::now() < end; ++i) {
    held.push_back(std::make_unique<LineClient>(port, Attacker(2).c_str()));
    ++results.attackSends;
    // Pauses after every 50th connection (i = 49, 99, ...), so the 600 come in twelve bursts
    // rather than one.
    if (i % 50 == 49) std::this_thread::sleep_for(10ms);
  }
  while (Clock::now() < end) std::this_thread::sleep_for(20ms);
}

void SlowLines(uint16_t port, Clock::time_point end, Results& results) {
  std::vector<std::unique_ptr<LineClient>> slow;
  for (int i = 0; i < 50; ++i) slow.push_back(std::make_unique<LineClient>(port, Attacker(3).c_str()));
  for (int round = 0; round < 1000 && Clock::now() < end; ++round) {
    // There is no newline, so the line never ends: each connection adds one byte every 100 ms,
    // about 60 bytes in a run of six seconds.
    for (auto& c : slow) c->Send("1");
    results.attackSends += slow.size();
    std::this_thread::sleep_for(100ms);
  }
}

void ListFloodsThatNeverRead(uint16_t port, Clock::time_point end, Results& results) {
  std::string burst;
  while (burst.size() < 16 * 1024) burst += "1|floodfloodflood1|0,50,1\n";
  // Each request is 26 bytes, so the loop above stops at 631 whole lines, 16406 bytes. With 8
  // connections and 64 rounds at most about 8 MB is offered, after which the connections are only
  // held open.
  std::vector<std::unique_ptr<LineClient>> flooders;
  for (int i = 0; i < 8; ++i) flooders.push_back(std::make_unique<LineClient>(port, Attacker(4).c_str()));
  for (int round = 0; round < 64 && Clock::now() < end; ++round) {
    for (auto& f : flooders) {
      // Non-blocking: once the server stops reading, the kernel's buffers fill and we go on.
      ::send(f->fd(), burst.data(), burst.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      // Counts attempts: a send that the full buffers refused, or took only in part, counts as
      // well.
      ++results.attackSends;
    }
    std::this_thread::sleep_for(20ms);
  }
  while (Clock::now() < end) std::this_thread::sleep_for(20ms);
}

void CostlyPatterns(uint16_t port, Clock::time_point end, Results& results) {
  // Big records to match against, then patterns that make a back-tracking matcher crawl.
  std::vector<std::unique_ptr<LineClient>> owners;
  for (int i = 0; i < 8; ++i) {
    owners.push_back(std::make_unique<LineClient>(port, Attacker(5).c_str()));
    for (int r = 0; r < 8; ++r) {
      owners.back()->Send("2|costlycostlycos" + std::to_string(r % 10) + "|\"\",2|0,Name,\"" + std::string(4000, 'a') + "\"\n");
      // Waiting for the answer before the next record keeps an owner to one request at a time. The
      // owners stay in scope until the function ends, so their connections outlast the pattern
      // requests.
      owners.back()->ReadLine(1000);
    }
  }
  // Grows by two from 1 to 61 characters, and the final "b" makes 62: 31 percent signs, 30 times
  // "a" and the "b". A text of nothing but "a" cannot match, yet there are very many ways to split
  // it among the wildcards before that is certain.
  std::string pattern = "%";
  while (pattern.size() + 2 <= 62) pattern += "a%";
  pattern += "b";
  LineClient asker(port, Attacker(6).c_str());
  for (int i = 0; i < 100000 && Clock::now() < end; ++i) {
    asker.Send("1|costlycostlycost|0,50,0|0,Name,\"" + pattern + "\",2\n");
    ++results.attackSends;
    asker.ReadLine(1000);
  }
}

// --- relay ----------------------------------------------------------------------------------

class Udp {
 public:
  // Binds to port 0, so the kernel picks a free port, and getsockname() then tells which one.
  // `_self` holds address and port in host byte order, the form in which the callers put it into
  // messages.
  explicit Udp(const std::string& address = "127.0.0.1") {
    _fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    ::bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &length);
    _self = {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
    // Asks for 4 MiB so that a reader that gets no processor time for a moment does not lose
    // datagrams here, which would count as loss in the relay. The kernel may grant less.
    int size = 4 << 20;
    ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  ~Udp() { ::close(_fd); }
  RelayEndpoint Self() const { return _self; }
  // Encodes into `_out`, which every send shares, so one socket must not send from two threads.
  // Receive() uses a separate buffer, and sending does not block.
  void Send(uint16_t port, const RelayMessage& m) {
    EncodeRelayMessage(m, _out);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ::sendto(_fd, _out.data(), _out.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // An empty result means a timeout, a failed poll or read, an empty datagram or one that does not
  // decode; callers cannot tell these apart.
  std::optional<RelayMessage> Receive(int ms) {
    pollfd p{_fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return std::nullopt;
    ssize_t n = ::recv(_fd, _in, sizeof _in, 0);
    if (n <= 0) return std::nullopt;
    return DecodeRelayMessage(std::span<const uint8_t>(_in, size_t(n)));
  }
  // Registers or joins as the transport does; the token, or 0.
  uint64_t Allocate(uint16_t port, RelayMessage m) {
    // A normal exchange takes two attempts: the first is answered with a challenge, the second
    // carries its cookie and gets the token. The third makes up for one lost datagram. Any other
    // kind of answer ends it at once with 0, so 0 can never count as a token.
    for (int attempt = 0; attempt < 3; ++attempt) {
      Send(port, m);
      auto answer = Receive(1000);
      if (!answer) continue;
      if (answer->type == RelayMessageType::Challenge) {
        m.cookie = answer->cookie;
        continue;
      }
      if (answer->type == RelayMessageType::Registered || answer->type == RelayMessageType::Joined) return answer->token;
      return 0;
    }
    return 0;
  }

 private:
  int _fd = -1;
  RelayEndpoint _self;
  std::vector<uint8_t> _out;
  uint8_t _in[2048];
};

void RelayedPair(uint16_t port, Clock::time_point end, Results& results, std::atomic<bool>& pairReady,
                 RelayEndpoint& hostOut) {
  Udp host, client;
  RelayMessage m;
  m.type = RelayMessageType::Register;
  // The host has to register first, because the join names the host's endpoint as the one to
  // reach.
  uint64_t hostToken = host.Allocate(port, m);
  m.type = RelayMessageType::Join;
  m.endpoint = host.Self();
  uint64_t clientToken = client.Allocate(port, m);
  if (!hostToken || !clientToken) return results.Wrong("the good pair could not take its relay allocations");
  // The endpoint is written before the atomic flag is set. RelayFlood() reads it only after seeing
  // the flag, so turning these two lines round would let it read a half-written endpoint.
  hostOut = host.Self();
  pairReady = true;
  std::atomic<uint64_t> received{0};
  std::atomic<bool> sending{true};
  std::thread listener([&] {
    while (true) {
      // The short wait while sending lets the thread notice soon that `sending` has changed.
      // Afterwards it goes on until a wait brings nothing, so datagrams still queued are counted.
      std::optional<RelayMessage> d = host.Receive(sending ? 50 : 300);
      if (!d && !sending) break;
      // The client sends with its own token, but what reaches the host is counted only if it
      // carries the host's token. A forged datagram that got through would not hide a loss.
      if (d && d->type == RelayMessageType::Data && d->token == hostToken) ++received;
    }
  });
  uint64_t sent = 0;
  std::vector<uint8_t> payload(64, 7);
  RelayMessage data;
  data.type = RelayMessageType::Data;
  data.endpoint = host.Self();
  data.token = clientToken;
  data.body = payload;
  for (; sent < 200000 && Clock::now() < end; ++sent) {
    client.Send(port, data);
    std::this_thread::sleep_for(1ms);
  }
  // Gives the last datagrams time to arrive before the listener is told to finish.
  std::this_thread::sleep_for(300ms);
  sending = false;
  listener.join();
  std::lock_guard<std::mutex> guard(results.lock);
  results.pairSent = sent;
  results.pairReceived = received;
}

void RelayFlood(uint16_t port, Clock::time_point end, Results& results, const std::atomic<bool>& pairReady,
                const RelayEndpoint& host) {
  while (!pairReady && Clock::now() < end) std::this_thread::sleep_for(5ms);
  std::vector<std::unique_ptr<Udp>> sockets;
  for (int i = 0; i < 64; ++i) sockets.push_back(std::make_unique<Udp>(Attacker(7)));
  std::vector<uint8_t> payload(1200, 1);
  // The clock never goes back, so if the wait above ended at the deadline without a ready pair,
  // this loop does not start and `host` is not read. All 64 sockets send the same kind of message
  // in a round, and the kinds take turns by `round % 4`.
  for (uint64_t round = 0; round < 1000000 && Clock::now() < end; ++round) {
    for (auto& s : sockets) {
      RelayMessage m;
      switch (round % 4) {
        case 0:  // forged data for the host
          m.type = RelayMessageType::Data;
          m.endpoint = host;
          m.token = 0x5EC12E7 + round;
          m.body = payload;
          break;
        case 1:  // joins without a cookie (reflection)
          m.type = RelayMessageType::Join;
          m.endpoint = host;
          break;
        case 2:  // registrations with a forged cookie
          m.type = RelayMessageType::Register;
          m.cookie = round * 7919 + 1;
          break;
        default:  // leaves with forged tokens
          m.type = RelayMessageType::Leave;
          m.token = round;
          break;
      }
      s->Send(port, m);
    }
    results.attackSends += sockets.size();
    if (round % 64 == 63) std::this_thread::sleep_for(1ms);  // about 100,000 datagrams a second
  }
}

// --- status -----------------------------------------------------------------------------------

void GoodStatusReader(uint16_t port, Clock::time_point end, Results& results, const std::string& record) {
  // Every pass opens a new connection, and the time runs from before the connect until no further
  // line comes, so it covers the whole exchange and not just the first byte.
  for (int i = 0; i < 100000 && Clock::now() < end; ++i) {
    auto start = Clock::now();
    LineClient client(port);
    client.Send("GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    std::string all;
    while (auto line = client.ReadLine(3000)) all += *line + "\n";
    results.Time(results.statusMs, Clock::now() - start);
    // Both searches include the "\r", so ReadLine() has to leave it on the line. It also ends the
    // number: the record is 82 bytes long, and without the "\r" a length of 820 would match too.
    if (all.rfind("HTTP/1.1 200 OK\r", 0) != 0 ||
        all.find("Content-Length: " + std::to_string(record.size()) + "\r") == std::string::npos) {
      return results.Wrong("a good status answer was " + all.substr(0, 60));
    }
    std::this_thread::sleep_for(20ms);
  }
}

void StatusAttacks(uint16_t port, Clock::time_point end, Results& results) {
  // These twenty stop in the middle of the request line and stay open until the function returns,
  // while the loop below opens and closes one connection after another.
  std::vector<std::unique_ptr<LineClient>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<LineClient>(port, Attacker(8).c_str()));
    slow.back()->Send("GET /sta");
  }
  std::string heads = "GET /status HTTP/1.1\r\n";
  // About 161 KB of header lines with no empty line after them, so this head never becomes
  // complete.
  for (int i = 0; i < 2000; ++i) heads += "X-Filler-" + std::to_string(i) + ": " + std::string(64, 'x') + "\r\n";
  std::string ranges = "GET /status HTTP/1.1\r\nRange: bytes=0-0";
  // Adds up to 700 ranges of one byte each, 0-0 to 699-699, most of them past the end of the
  // 82-byte record. Unlike the filler head, this one is closed by an empty line and is a complete
  // request.
  for (int i = 1; i < 700; ++i) ranges += "," + std::to_string(i) + "-" + std::to_string(i);
  ranges += "\r\n\r\n";
  for (int i = 0; i < 100000 && Clock::now() < end; ++i) {
    LineClient big(port, Attacker(9).c_str());
    big.Send(i % 2 == 0 ? heads : ranges);
    big.ReadLine(500);
    ++results.attackSends;
  }
}

int Run(double seconds) {
  std::string statusFile =
      (std::filesystem::temp_directory_path() / ("lurk-hostile-" + std::to_string(::getpid()) + ".json")).string();
  const std::string record = R"({"servers": ["127.0.0.1:7481"], "matchmaker": "127.0.0.1:7480", "version": "1.97"})";
  // The temporary stream is closed at the end of the statement, so the record is fully on disk
  // before the server starts and is told its path.
  std::ofstream(statusFile) << record;
  Server server(statusFile);
  uint16_t lobbyPort = uint16_t(std::atoi(server.Wait("lobby: listening on TCP 127\\.0\\.0\\.1:(\\d+)").c_str()));
  uint16_t relayPort = uint16_t(std::atoi(server.Wait("relay: listening on 127\\.0\\.0\\.1:(\\d+)").c_str()));
  uint16_t statusPort = uint16_t(std::atoi(server.Wait("status: listening on HTTP 127\\.0\\.0\\.1:(\\d+)").c_str()));
  if (!lobbyPort || !relayPort || !statusPort) {
    std::fprintf(stderr, "hostile_load: the server did not start:\n%s\n", server.LogTail().c_str());
    std::filesystem::remove(statusFile);
    return 1;
  }

  Results results;
  // Has to exist before the good players start, since they expect its match in their first answer.
  // It stays in scope to the end of the run.
  LineClient goodHost(lobbyPort);
  goodHost.Send("2|" + TID + "|\"\",2|0,Name,\"" + GOOD_NAME + "\"|1,Port,40000\n");
  if (goodHost.ReadLine().value_or("").find(TID + "|") != 0) results.Wrong("the good host could not create its match");

  // Taken after the start and the setup, so `seconds` measures only the time under load.
  Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::atomic<bool> pairReady{false};
  RelayEndpoint pairHost;
  long peakRss = 0;
  std::atomic<bool> running{true};
  // Only this thread writes `peakRss`, and the main thread reads it after the join, so it needs no
  // lock. It samples every 50 ms, and a peak between two samples can be missed.
  std::thread memory([&] {
    while (running) {
      peakRss = std::max(peakRss, server.RssMb());
      std::this_thread::sleep_for(50ms);
    }
  });
  std::vector<std::thread> threads;
  // The host keeps its connection alive while the attacks go on.
  threads.emplace_back([&] {
    while (Clock::now() < end) {
      goodHost.Send("\n");
      std::this_thread::sleep_for(500ms);
    }
  });
  // std::thread copies its arguments, so std::ref is needed for the threads to share one Results.
  // What they refer to lives in this function, which joins them all before it returns.
  for (int i = 0; i < 4; ++i) threads.emplace_back(GoodLobbyPlayer, lobbyPort, end, std::ref(results));
  threads.emplace_back(IdleConnections, lobbyPort, end, std::ref(results));
  threads.emplace_back(SlowLines, lobbyPort, end, std::ref(results));
  threads.emplace_back(ListFloodsThatNeverRead, lobbyPort, end, std::ref(results));
  threads.emplace_back(CostlyPatterns, lobbyPort, end, std::ref(results));
  threads.emplace_back(RelayedPair, relayPort, end, std::ref(results), std::ref(pairReady), std::ref(pairHost));
  threads.emplace_back(RelayFlood, relayPort, end, std::ref(results), std::cref(pairReady), std::cref(pairHost));
  threads.emplace_back(GoodStatusReader, statusPort, end, std::ref(results), record);
  threads.emplace_back(StatusAttacks, statusPort, end, std::ref(results));
  for (std::thread& t : threads) t.join();
  running = false;
  memory.join();

  // After the attacks a new player still gets in.
  LineClient late(lobbyPort);
  late.Send("1|" + TID + "|0,10,0\n");
  bool lateServed = late.ReadLine().value_or("").rfind(TID + "|", 0) == 0;
  // Asked before `server` goes out of scope, because its destructor kills the child.
  bool alive = server.Alive();
  std::filesystem::remove(statusFile);

  double lobbyP99 = P99(results.lobbyMs), statusP99 = P99(results.statusMs);
  // If nothing was sent, as when the pair got no allocation, the loss is 1.0 and the check fails
  // instead of dividing by zero.
  double loss = results.pairSent ? 1.0 - double(results.pairReceived) / double(results.pairSent) : 1.0;
  std::printf("lobby_p99_ms_under_attack: %.2f ms\n", lobbyP99);
  std::printf("status_p99_ms_under_attack: %.2f ms\n", statusP99);
  std::printf("relay_pair_loss_under_flood: %.4f share\n", std::max(0.0, loss));
  std::printf("server_peak_rss_under_attack: %ld MB\n", peakRss);
  std::printf("attack_sends: %llu sends\n", static_cast<unsigned long long>(results.attackSends.load()));

  struct Check {
    const char* what;
    bool ok;
  };
  // An empty list has a p99 of 0 and would pass its bound, so the smallest counts, 10 lobby and 5
  // status answers, are checks of their own.
  const Check checks[] = {
      {"the server is alive", alive},
      {"every good answer was right", results.wrong.empty()},
      {"good lobby requests were answered", results.lobbyMs.size() >= 10},
      {"lobby p99 within bounds", lobbyP99 <= MAX_LOBBY_P99_MS},
      {"good status requests were answered", results.statusMs.size() >= 5},
      {"status p99 within bounds", statusP99 <= MAX_STATUS_P99_MS},
      {"the relayed pair lost almost nothing", loss <= MAX_PAIR_LOSS},
      {"the server's memory stayed bounded", peakRss > 0 && peakRss <= MAX_SERVER_RSS_MB},
      {"a new player gets in afterwards", lateServed},
  };
  int passed = 0, failed = 0;
  for (const Check& c : checks) {
    (c.ok ? passed : failed)++;
    if (!c.ok) std::fprintf(stderr, "hostile_load: FAILED: %s\n", c.what);
  }
  for (const std::string& w : results.wrong) std::fprintf(stderr, "hostile_load: %s\n", w.c_str());
  if (failed > 0) std::fprintf(stderr, "hostile_load: the server's log ends with:\n%s\n", server.LogTail().c_str());
  std::printf("hostile_load: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace lurk

int main(int argc, char** argv) {
  double seconds = 6;
  // Reads the arguments in pairs: an unknown option is skipped with its value, and a last option
  // without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--seconds") seconds = std::atof(argv[i + 1]);
  }
  // Written as a negation so that NaN, for which every comparison is false, is refused as well.
  // Text that is no number becomes 0 and is refused too.
  if (!(seconds > 0 && seconds <= 600)) {
    std::fprintf(stderr, "usage: hostile_load [--seconds S]   (0 < S <= 600)\n");
    return 2;
  }
  // Writing to a connection the server has closed then returns an error instead of ending this
  // process. An ignored signal stays ignored through fork and exec, so the server starts with it
  // ignored too.
  std::signal(SIGPIPE, SIG_IGN);
  return lurk::Run(seconds);
}
