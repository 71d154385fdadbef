#pragma once
// The UDP relay: hosts register and learn their public endpoint, clients reach a registered
// host through it, anyone can time a round trip with an echo. Single-threaded; Run blocks.
// An address gets an allocation only once it has echoed a cookie (its route is proven), and
// every datagram of an allocation carries its token (see engine/wire/RelayProtocol.h).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lurk {

struct RelayOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 7481;
  double dropShare = 0;  // test mode: share of forwarded data packets dropped
  int delayMs = 0;       // test mode: forwarded data packets held back this long...
  int jitterMs = 0;      // ...plus a uniform extra of up to this long
  int allocationTimeoutMs = 30000;  // an allocation unused this long is freed
  // A client the host has not yet sent anything to is freed this long after it joined,
  // however often it joins again, so squatters cannot keep a host's client slots.
  int unconfirmedTimeoutMs = 5000;
  int maxAllocations = 4096;        // hosts and clients together
  int maxAllocationsPerAddress = 16;  // from one IP address, so it cannot fill the relay
  int maxClientsPerHost = 8;
  // Unconfirmed clients of one host from one IP address; when the host is full, a new
  // client takes the slot of the oldest unconfirmed one.
  int maxUnconfirmedPerAddress = 2;
  // Refusals, challenges and echo replies sent to one IP address each second (bursts of as
  // many): past it the relay stays silent, so it reflects little and spends little on floods.
  int answersPerSecond = 100;
  // After a datagram the relay reads on without sleeping this long (0: it sleeps at once). The
  // next datagram of a burst (an answer, an acknowledgement, another peer's update) is then
  // forwarded without the tens of microseconds a wake-up costs on a busy machine, for at most
  // this much processor time per datagram.
  int busyPollUs = 50;
  bool log = true;                  // one line per event on stderr
};

struct RelayStats {
  uint64_t forwarded = 0;
  uint64_t dropped = 0;    // by the test mode
  uint64_t refused = 0;    // data or joins not allowed
  uint64_t malformed = 0;  // datagrams that do not decode
  uint64_t expired = 0;
  uint64_t challenged = 0;  // cookies sent to addresses not yet proven
  uint64_t unanswered = 0;  // answers not sent: the address had used its answers for the second
  uint64_t allocations = 0;  // hosts and clients now
  uint64_t packetsIn = 0, bytesIn = 0, packetsOut = 0, bytesOut = 0;
};

class RelayServer {
 public:
  explicit RelayServer(RelayOptions);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  bool Start(std::string& error);
  void Run(const std::atomic<bool>& stop);  // blocks
  uint16_t Port() const;
  // Counters, safe to read from another thread while Run goes on.
  RelayStats Stats() const;
  // The counters in the Prometheus text format.
  std::string MetricsText() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace lurk
