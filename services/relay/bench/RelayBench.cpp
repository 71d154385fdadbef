// relay_pps: data packets the relay forwards per second on its one thread, with a client
// sending as fast as it can to a registered host.
// relay_added_us: a reliable round trip between our transports through the relay, minus the
// same round trip direct (the transports' own relaying work included).
// relay_raw_added_us: a datagram there and back between two sockets through the relay, minus
// the same direct: the relay alone. Loopback only, bounded in count and time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/net/EnetTransport.h"
#include "engine/wire/RelayProtocol.h"
#include "services/relay/RelayServer.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A running relay for as long as the object lives: the constructor starts the server and gives Run
// a thread of its own, the destructor stops it and waits. A benchmark talks to it through its port
// and reads its counters through server() while Run goes on. A server that cannot start ends the
// program, since nothing could be measured.
class Relay {
 public:
  Relay() {
    RelayOptions o;
    o.port = 0;
    o.log = false;
    _server = std::make_unique<RelayServer>(o);
    std::string error;
    if (!_server->Start(error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    // Started last, because the lambda reads _server and _stop through this from its first moment.
    _thread = std::thread([this] { _server->Run(_stop); });
  }
  ~Relay() {
    // Run blocks until it sees the flag, so setting it has to come before the join. The join has
    // to finish before the members go: Run still uses both, and destroying a joinable std::thread
    // terminates the program.
    _stop = true;
    _thread.join();
  }
  RelayServer& server() { return *_server; }

 private:
  std::unique_ptr<RelayServer> _server;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

// A UDP socket on loopback. The zeroed sin_port makes the kernel pick a free port at bind, which
// Self reads back.
int Socket() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // Asks for 4,194,304 bytes, so a burst can queue while the reader is busy; Linux may grant less,
  // up to its own limit.
  int size = 4 << 20;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  return fd;
}

// Address and port in host byte order, the form a Join's endpoint takes here; SendDatagram turns a
// port back to network order.
RelayEndpoint Self(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

void SendDatagram(int fd, uint16_t port, const std::vector<uint8_t>& datagram) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void SendTo(int fd, uint16_t port, const RelayMessage& m) {
  std::vector<uint8_t> out;
  EncodeRelayMessage(m, out);
  SendDatagram(fd, port, out);
}

// Registers or joins as the transport does (the cookie first); returns the token.
uint64_t Allocate(int fd, uint16_t port, RelayMessage m) {
  uint8_t buffer[2048];
  // Two rounds are enough: the first message draws a Challenge, the second repeats it with that
  // cookie. A second Challenge, an undecodable answer or a second of silence ends in the exit
  // below. The message is a copy, so the cookie never reaches the caller's, which is reused for
  // other messages.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SendTo(fd, port, m);
    pollfd p{fd, POLLIN, 0};
    ssize_t n = poll(&p, 1, 1000) > 0 ? recv(fd, buffer, sizeof buffer, 0) : -1;
    auto answer = n > 0 ? DecodeRelayMessage(std::span<const uint8_t>(buffer, size_t(n))) : std::nullopt;
    if (!answer) break;
    if (answer->type != RelayMessageType::Challenge) return answer->token;
    m.cookie = answer->cookie;
  }
  std::fprintf(stderr, "relay_bench: the relay did not take the allocation\n");
  std::exit(1);
}

double RelayPacketsPerSecond() {
  Relay relay;
  uint16_t port = relay.server().Port();
  int host = Socket(), client = Socket();
  RelayMessage m;
  m.type = RelayMessageType::Register;
  Allocate(host, port, m);
  m.type = RelayMessageType::Join;
  m.endpoint = Self(host);
  // The endpoint stays in the message for the Data packets below: they name the host as their
  // target and carry the client's token.
  m.token = Allocate(client, port, m);

  std::atomic<bool> done{false};
  // Keeps emptying the host's socket on another thread while this one sends. The 10 ms poll
  // time-out lets it notice the done flag when no packets come.
  std::thread drain([&] {
    uint8_t buffer[2048];
    while (!done) {
      pollfd p{host, POLLIN, 0};
      if (poll(&p, 1, 10) > 0)
        while (recv(host, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
    }
  });
  std::vector<uint8_t> payload(64, 7);
  m.type = RelayMessageType::Data;
  m.body = payload;
  std::vector<uint8_t> datagram;
  // Encoded once, before the clock starts, and sent again and again, so encoding takes no time
  // from the sender.
  EncodeRelayMessage(m, datagram);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(port);

  constexpr uint64_t MAX_PACKETS = 5'000'000;
  uint64_t before = relay.server().Stats().forwarded;
  Clock::time_point start = Clock::now();
  uint64_t sent = 0;
  // The sender batches its system calls too, so that the relay is what limits the rate.
  constexpr int BATCH = 64;
  // All 64 headers share this one buffer and the one address, so both must stay alive and
  // unchanged until the last sendmmsg returns.
  iovec iov{datagram.data(), datagram.size()};
  mmsghdr msgs[BATCH];
  for (mmsghdr& h : msgs) {
    h = {};
    h.msg_hdr.msg_name = &to;
    h.msg_hdr.msg_namelen = sizeof to;
    h.msg_hdr.msg_iov = &iov;
    h.msg_hdr.msg_iovlen = 1;
  }
  while (sent < MAX_PACKETS && Clock::now() - start < 1s) {
    // May take fewer than 64 datagrams, and only those it took are counted. A failure counts as 0
    // and the loop tries again until its second is up.
    int n = sendmmsg(client, msgs, BATCH, 0);
    sent += n > 0 ? uint64_t(n) : 0;
  }
  // The relay empties its queue: the time counted ends with the last packet it forwarded.
  uint64_t forwarded = relay.server().Stats().forwarded;
  Clock::time_point last = Clock::now();
  // Ends once the counter has stood still for 20 ms, and that quiet time is not charged. If the
  // last rise is seen 1.030 s after the start, the loop ends near 1.050 s but the rate is divided
  // by 1.030.
  while (Clock::now() - last < 20ms) {
    std::this_thread::sleep_for(1ms);
    const uint64_t now = relay.server().Stats().forwarded;
    if (now != forwarded) forwarded = now, last = Clock::now();
  }
  double seconds = std::chrono::duration<double>(last - start).count();
  forwarded -= before;
  // The drain thread uses done and the host socket by reference, so it is joined before the socket
  // is closed and the locals go.
  done = true;
  drain.join();
  close(host);
  close(client);
  return double(forwarded) / seconds;
}

// Median round trip in microseconds of a datagram from one socket to another and back, through
// the relay or direct; both ends read without sleeping, so that what differs is the relay.
double RawRoundTripUs(bool throughRelay) {
  std::unique_ptr<Relay> relay;
  if (throughRelay) relay = std::make_unique<Relay>();
  int host = Socket(), client = Socket();
  std::vector<uint8_t> there(40, 1), back(40, 2);
  uint16_t toHost = Self(host).port, toClient = Self(client).port;
  if (relay) {
    // Both ends now send to the relay's port. Which peer gets a datagram follows from what it
    // carries: each sender puts in its own token and the other's endpoint.
    toHost = toClient = relay->server().Port();
    RelayMessage m;
    m.type = RelayMessageType::Register;
    const uint64_t hostToken = Allocate(host, toHost, m);
    m.type = RelayMessageType::Join;
    m.endpoint = Self(host);
    const uint64_t clientToken = Allocate(client, toHost, m);
    const std::vector<uint8_t> payload(40, 1);
    m.type = RelayMessageType::Data;
    m.body = payload;
    m.token = clientToken;
    EncodeRelayMessage(m, there);
    m.endpoint = Self(client);
    m.token = hostToken;
    EncodeRelayMessage(m, back);
  }
  uint8_t buffer[2048];
  // Spins on a non-blocking recv rather than sleeping in poll, so no wake-up is timed. The limit
  // runs from t0, so both legs of a round share one second.
  auto arrived = [&](int fd, Clock::time_point t0) {
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) < 0)
      if (Clock::now() - t0 > 1s) return false;
    return true;
  };
  constexpr int ROUNDS = 2000;
  std::vector<double> times;
  for (int i = 0; i < ROUNDS; ++i) {
    Clock::time_point t0 = Clock::now();
    SendDatagram(client, toHost, there);
    if (!arrived(host, t0)) continue;
    SendDatagram(host, toClient, back);
    if (arrived(client, t0)) times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  close(host);
  close(client);
  if (times.empty()) return 0;
  // nth_element needs only the middle value in place, not a full sort. With all 2000 samples it
  // picks index 1000, the upper of the two middle ones.
  std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
  return times[times.size() / 2];
}

// Median reliable round trip in microseconds between two of our transports.
double RoundTripUs(bool throughRelay) {
  // Declared before the transports, so it is destroyed after them and the relay outlives its
  // users.
  std::unique_ptr<Relay> relay;
  if (throughRelay) relay = std::make_unique<Relay>();
  EnetTransport server, client;
  TransportConfig sc;
  if (relay) {
    sc.relayAddress = "127.0.0.1";
    sc.relayPort = relay->server().Port();
  }
  std::string error;
  if (!server.StartServer(sc, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  std::vector<TransportEvent> events;
  TransportConfig cc;
  Clock::time_point deadline = Clock::now() + 5s;
  if (relay) {
    // The client can only be aimed at the host once the relay has told the server its public port,
    // which arrives as an event from Poll. Port 0 means not known yet. This wait and the
    // connecting below share the one 5 s deadline.
    while (cc.port == 0 && Clock::now() < deadline) {
      events.clear();
      server.Poll(events);
      for (const auto& e : events)
        if (e.kind == TransportEvent::Kind::PublicEndpoint) cc.port = e.port;
    }
    cc.relayAddress = "127.0.0.1";
    cc.relayPort = relay->server().Port();
  } else {
    cc.port = server.LocalPort();
  }
  if (!client.StartClient(cc, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  PeerId atServer = 0, atClient = 0;
  // Both ends are polled in turn on this thread until each has reported its connection; a peer id
  // of 0 stands for none yet.
  while ((atServer == 0 || atClient == 0) && Clock::now() < deadline) {
    events.clear();
    server.Poll(events);
    for (const auto& e : events)
      if (e.kind == TransportEvent::Kind::Connected) atServer = e.peer;
    events.clear();
    client.Poll(events);
    for (const auto& e : events)
      if (e.kind == TransportEvent::Kind::Connected) atClient = e.peer;
  }
  constexpr int ROUNDS = 2000;
  std::vector<double> times;
  const uint8_t ping[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Bounded in time as well as count: no round starts later than 15 s after the deadline was set,
  // and each waits at most 1 s for its answer.
  for (int i = 0; i < ROUNDS && Clock::now() < deadline + 10s; ++i) {
    Clock::time_point t0 = Clock::now();
    client.Send(atClient, NetChannel::Reliable, ping);
    bool back = false;
    while (!back && Clock::now() - t0 < 1s) {
      events.clear();
      client.Poll(events);
      for (const auto& e : events) back = back || e.kind == TransportEvent::Kind::Data;
      events.clear();
      server.Poll(events);
      // The server's half of the round trip: it echoes the data to whichever peer sent it, and the
      // client meets the echo on a later pass of the loop.
      for (const auto& e : events)
        if (e.kind == TransportEvent::Kind::Data) server.Send(e.peer, NetChannel::Reliable, e.data);
    }
    if (back) times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  client.Stop();
  server.Stop();
  if (times.empty()) return 0;
  std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
  return times[times.size() / 2];
}

}  // namespace
}  // namespace lurk

int main() {
  std::printf("relay_pps: %.0f packets/s\n", lurk::RelayPacketsPerSecond());
  double direct = lurk::RoundTripUs(false);
  double relayed = lurk::RoundTripUs(true);
  std::printf("relay_direct_rtt_us: %.1f us\n", direct);
  // A difference of two medians from separate runs, not a median of differences: 40.0 direct and
  // 65.0 relayed print 25.0. Noise between the runs goes into it.
  std::printf("relay_added_us: %.1f us\n", relayed - direct);
  double rawDirect = lurk::RawRoundTripUs(false);
  double rawRelayed = lurk::RawRoundTripUs(true);
  std::printf("relay_raw_added_us: %.1f us\n", rawRelayed - rawDirect);
  return 0;
}
