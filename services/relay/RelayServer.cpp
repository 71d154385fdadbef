/*
 * Relays UDP datagrams between hosts and the clients that join them, so both sides need to reach
 * only the relay. A sender first proves its address by returning a cookie, then gets a token, and
 * data carrying that token is passed to its peer under the peer's own token. One loop in Run reads
 * batches, hands each datagram to Handle, which updates the host and client tables and queues what
 * is to be sent, then flushes the queue, releases delayed packets and expires idle entries. Start
 * has to succeed first, or Run returns at once. Counters are atomic, so Stats and MetricsText can
 * read them while the loop runs.
 */
#include "services/relay/RelayServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "engine/core/RateLimit.h"
#include "engine/wire/RelayProtocol.h"
#include "services/Metrics.h"

namespace lurk {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAX_WAIT_MS = 50;  // the stop flag is looked at least this often
constexpr int BATCH = 64;        // datagrams read (and written) per system call
constexpr int BATCHES_PER_WAKE = 8;  // before timers are looked at again
constexpr int RELAY_LOG_LINES_PER_MINUTE = 120;
constexpr size_t MAX_ANSWER_BUDGETS = 1 << 16;  // addresses whose answers are counted
// A budget refills completely within one second, so one idle this long is full again. Erasing it
// loses nothing, because a new entry starts full too.
constexpr auto ANSWER_BUDGET_IDLE = std::chrono::seconds(10);

sockaddr_in ToSockaddr(RelayEndpoint e) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(e.address);
  a.sin_port = htons(e.port);
  return a;
}

RelayEndpoint FromSockaddr(const sockaddr_in& a) {
  return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

// Taking the smallest value makes short time-outs get checked at their own pace: with time-outs of
// 30000 and 400 ms the tables are walked every 400 ms, with 30000 and 5000 every 1000 ms.
std::chrono::milliseconds ExpiryPeriod(const RelayOptions& o) {
  return std::chrono::milliseconds(std::min({1000, o.allocationTimeoutMs, o.unconfirmedTimeoutMs}));
}

// A cookie is valid for the period it was made in and the next one.
constexpr int64_t COOKIE_PERIOD_SECONDS = 20;

// The count must be 1 to 63: with 0 the right shift would be by 64, which is undefined for a
// 64-bit value.
uint64_t RotateLeft(uint64_t v, int bits) { return v << bits | v >> (64 - bits); }

// SipHash-2-4 of two words under a 128-bit key: a keyed function nobody can compute
// without the key, so a cookie proves that its sender received it from us.
uint64_t KeyedHash(const std::array<uint64_t, 2>& key, uint64_t a, uint64_t b) {
  uint64_t v0 = key[0] ^ 0x736f6d6570736575ULL, v1 = key[1] ^ 0x646f72616e646f6dULL;
  uint64_t v2 = key[0] ^ 0x6c7967656e657261ULL, v3 = key[1] ^ 0x7465646279746573ULL;
  auto round = [&] {
    v0 += v1; v1 = RotateLeft(v1, 13); v1 ^= v0; v0 = RotateLeft(v0, 32);
    v2 += v3; v3 = RotateLeft(v3, 16); v3 ^= v2;
    v0 += v3; v3 = RotateLeft(v3, 21); v3 ^= v0;
    v2 += v1; v1 = RotateLeft(v1, 17); v1 ^= v2; v2 = RotateLeft(v2, 32);
  };
  // The third word is SipHash's closing block, with the message length of 16 bytes in its top
  // byte. Each block gets two rounds and the end gets four, which is the 2-4 in the name.
  for (uint64_t word : {a, b, uint64_t(16) << 56}) {
    v3 ^= word;
    round();
    round();
    v0 ^= word;
  }
  v2 ^= 0xff;
  for (int i = 0; i < 4; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

// Does not return 0, the value a token has before one is assigned. If getrandom fails or comes up
// short, random_device supplies the word, and a zero from either source is drawn again.
uint64_t RandomWord() {
  uint64_t word = 0;
  while (word == 0) {
    if (getrandom(&word, sizeof word, 0) != sizeof word) word = std::random_device{}() * 0x9E3779B97F4A7C15ULL;
  }
  return word;
}

}  // namespace

// The tables and queues have no lock: they belong to the thread in Run. What other threads read
// through Stats has to be atomic. A host's client set and the host named in each Client mirror
// each other: an endpoint is in the set exactly while its Client names that host, so both must
// change together.
struct RelayServer::Impl {
  struct Host {
    Clock::time_point lastSeen;
    uint64_t token = 0;
    std::set<RelayEndpoint> clients;
  };
  struct Client {
    Clock::time_point lastSeen;
    Clock::time_point joined;
    RelayEndpoint host;
    uint64_t token = 0;
    // Until this is set, the client lives under the shorter time limit counted from its join, and
    // may be replaced by a newcomer when the host is full.
    bool confirmed = false;  // the host has sent it something
  };
  struct Delayed {
    Clock::time_point due;
    uint64_t order;
    RelayEndpoint to;
    std::vector<uint8_t> datagram;
    // With std::greater this puts the earliest packet on top of the queue. Packets due at the same
    // instant leave in the order they were queued.
    bool operator>(const Delayed& o) const { return due != o.due ? due > o.due : order > o.order; }
  };

  RelayOptions options;
  int fd = -1;
  uint16_t port = 0;
  std::array<uint64_t, 2> cookieKey{RandomWord(), RandomWord()};
  std::map<RelayEndpoint, Host> hosts;
  std::map<RelayEndpoint, Client> clients;
  // Hosts and clients count alike, and ports are ignored. Freed erases an entry that reaches 0, so
  // the map holds just the addresses in use.
  std::unordered_map<uint32_t, int> perAddress;  // allocations of each IP address
  struct AnswerBudget {
    double tokens;
    Clock::time_point last;
  };
  std::unordered_map<uint32_t, AnswerBudget> answerBudgets;  // by IP address
  std::priority_queue<Delayed, std::vector<Delayed>, std::greater<Delayed>> delayed;
  uint64_t delayedOrder = 0;
  // The fixed seed gives the same sequence of drops and jitter in each run, for the same sequence
  // of draws.
  std::mt19937_64 rng{0x4c55524b};
  // Scratch space for Send, reused to save allocations. SendRaw copies it, so the next Send may
  // overwrite it.
  std::vector<uint8_t> out;
  Clock::time_point nextExpiry;
  // Replies and forwarded packets wait here and leave together in one sendmmsg.
  std::vector<std::vector<uint8_t>> outgoing = std::vector<std::vector<uint8_t>>(BATCH);
  sockaddr_in outgoingTo[BATCH];
  int outgoingCount = 0;

  std::atomic<uint64_t> forwarded{0}, dropped{0}, refused{0}, malformed{0}, expired{0}, challenged{0},
      unanswered{0};
  // A copy of the table sizes, kept by Allocated and Freed, so that Stats need not touch the maps
  // from another thread.
  std::atomic<uint64_t> allocationCount{0};
  std::atomic<uint64_t> packetsIn{0}, bytesIn{0}, packetsOut{0}, bytesOut{0};
  MinuteRateLimit logLimit{RELAY_LOG_LINES_PER_MINUTE};

  // One line per event, at a bounded rate: allocations can be made and dropped in a loop.
  void Log(const char* what, RelayEndpoint e) {
    uint64_t heldBack = 0;
    if (!options.log || !logLimit.Allow(heldBack)) return;
    if (heldBack == 0) {
      std::fprintf(stderr, "relay: %s %s\n", what, e.ToString().c_str());
    } else {
      std::fprintf(stderr, "relay: %s %s (%llu more events not logged)\n", what, e.ToString().c_str(),
                   static_cast<unsigned long long>(heldBack));
    }
  }

  void SendRaw(RelayEndpoint to, const std::vector<uint8_t>& datagram) {
    if (outgoingCount == BATCH) Flush();
    // Copies the bytes, so the caller's buffer is free again on return, and assign reuses the
    // capacity the slot already has.
    outgoing[outgoingCount].assign(datagram.begin(), datagram.end());
    outgoingTo[outgoingCount] = ToSockaddr(to);
    ++outgoingCount;
  }

  void Flush() {
    mmsghdr msgs[BATCH];
    iovec iov[BATCH];
    for (int i = 0; i < outgoingCount; ++i) {
      iov[i] = {outgoing[i].data(), outgoing[i].size()};
      msgs[i] = {};
      msgs[i].msg_hdr.msg_name = &outgoingTo[i];
      msgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    int done = 0;
    // sendmmsg may take only part of the batch. With 10 queued, a first call that returns 4 moves
    // done to 4. If the next fails with an error other than EAGAIN, done becomes 5, which skips
    // the fifth datagram, and the sixth is tried. Without that step one bad destination would keep
    // the loop from ending.
    while (done < outgoingCount) {
      int n = sendmmsg(fd, msgs + done, unsigned(outgoingCount - done), MSG_DONTWAIT);
      // A full socket buffer loses the rest, which UDP allows; one that fails is skipped.
      if (n < 0 && errno == EAGAIN) break;
      for (int i = done; i < done + n; ++i) bytesOut.fetch_add(msgs[i].msg_len, std::memory_order_relaxed);
      if (n > 0) packetsOut.fetch_add(unsigned(n), std::memory_order_relaxed);
      done += n > 0 ? n : 1;
    }
    // Whatever was not sent is forgotten here; nothing is kept for a second try.
    outgoingCount = 0;
  }

  void Send(RelayEndpoint to, const RelayMessage& m) {
    EncodeRelayMessage(m, out);
    SendRaw(to, out);
  }

  // Whether `to` may have one more refusal, challenge or echo reply this second.
  bool MayAnswer(RelayEndpoint to, Clock::time_point now) {
    // Clearing everything bounds the memory without a search for the oldest entry. The price is
    // that each address starts again with a full budget.
    if (answerBudgets.size() >= MAX_ANSWER_BUDGETS) answerBudgets.clear();  // forged sources by the million
    const double rate = options.answersPerSecond;
    auto [it, fresh] = answerBudgets.try_emplace(to.address, AnswerBudget{rate, now});
    AnswerBudget& b = it->second;
    // A token bucket whose size equals one second's worth. At a rate of 5, an empty bucket holds
    // 1.5 tokens after 0.3 s: one answer goes out and 0.5 stays. A rate below 1 can never fill a
    // whole token, so it turns these answers off.
    b.tokens = std::min(rate, b.tokens + std::chrono::duration<double>(now - b.last).count() * rate);
    b.last = now;
    if (b.tokens < 1) {
      ++unanswered;
      return false;
    }
    b.tokens -= 1;
    return true;
  }

  void Refuse(RelayEndpoint to, RelayRefusal why) {
    // Counted before the budget is asked, so this includes refusals that were never sent.
    // Challenge counts after it, so challenged holds only cookies queued for sending.
    ++refused;
    if (!MayAnswer(to, Clock::now())) return;
    RelayMessage m;
    m.type = RelayMessageType::Refused;
    m.refusal = why;
    Send(to, m);
  }

  uint64_t CookieFor(RelayEndpoint e, int64_t period) const {
    // The cookie is computed from the endpoint and the period, so nothing is stored for an address
    // that has not proven itself. Setting the lowest bit keeps it from being 0, which CookieValid
    // treats as no cookie.
    return KeyedHash(cookieKey, uint64_t(e.address) << 16 | e.port, uint64_t(period)) | 1;
  }

  bool CookieValid(RelayEndpoint e, uint64_t cookie, Clock::time_point now) const {
    int64_t period = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() /
                     COOKIE_PERIOD_SECONDS;
    // A cookie made at second 39 belongs to period 1. It still passes at second 59, in period 2,
    // as the previous one, and fails from second 60. Its life is therefore between 20 and 40
    // seconds, depending on when in the period it was made.
    return cookie != 0 && (cookie == CookieFor(e, period) || cookie == CookieFor(e, period - 1));
  }

  // The answer to an address whose route is not proven yet: no larger than what it sent.
  void Challenge(RelayEndpoint to, Clock::time_point now) {
    if (!MayAnswer(to, now)) return;
    ++challenged;
    RelayMessage m;
    m.type = RelayMessageType::Challenge;
    m.cookie = CookieFor(to, std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() /
                                 COOKIE_PERIOD_SECONDS);
    Send(to, m);
  }

  bool HasRoomFor(RelayEndpoint e) const {
    if (int(hosts.size() + clients.size()) >= options.maxAllocations) return false;
    auto it = perAddress.find(e.address);
    return it == perAddress.end() || it->second < options.maxAllocationsPerAddress;
  }

  // Call this once after each insertion into hosts or clients, and Freed once after each removal.
  // Otherwise the address limit drifts away from the tables.
  void Allocated(RelayEndpoint e) {
    ++perAddress[e.address];
    allocationCount = hosts.size() + clients.size();
  }

  void Freed(RelayEndpoint e) {
    auto it = perAddress.find(e.address);
    if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    allocationCount = hosts.size() + clients.size();
  }

  // The endpoint is taken by value on purpose: callers pass the key of the very entry that is
  // erased here, and a reference would dangle halfway through. An unknown endpoint is ignored, so
  // Register and Join can call this without looking first.
  void FreeClient(RelayEndpoint c) {
    auto it = clients.find(c);
    if (it == clients.end()) return;
    auto h = hosts.find(it->second.host);
    if (h != hosts.end()) h->second.clients.erase(c);
    clients.erase(it);
    Freed(c);
  }

  void FreeHost(RelayEndpoint h) {
    auto it = hosts.find(h);
    if (it == hosts.end()) return;
    // Erases the clients directly instead of through FreeClient, which would remove elements from
    // the set this loop is walking.
    for (RelayEndpoint c : it->second.clients) {
      clients.erase(c);
      Freed(c);
    }
    hosts.erase(it);
    Freed(h);
  }

  // Room among the host's clients for one more from `from`: false when `from`'s address has
  // its share of unconfirmed clients there, or when every slot holds a confirmed client.
  bool MakeRoomAtHost(Host& host, RelayEndpoint from) {
    int sameAddress = 0;
    const RelayEndpoint* oldest = nullptr;
    for (const RelayEndpoint& c : host.clients) {
      const Client& client = clients.at(c);
      if (client.confirmed) continue;
      if (c.address == from.address) ++sameAddress;
      if (!oldest || client.joined < clients.at(*oldest).joined) oldest = &c;
    }
    // This test comes before any replacement, so an address that has used its share cannot push
    // out clients of others. After it, with a limit of 8 and 8 clients of which two are
    // unconfirmed, the one of those two that joined first gives way.
    if (sameAddress >= options.maxUnconfirmedPerAddress) return false;
    if (int(host.clients.size()) < options.maxClientsPerHost) return true;
    if (!oldest) return false;
    Log("unconfirmed client replaced", *oldest);
    FreeClient(*oldest);
    return true;
  }

  // The packet carries the token of its receiver, so the sender's token is not shown to the peer.
  // It counts as forwarded once queued, even if Flush later loses it.
  void Forward(RelayEndpoint to, RelayEndpoint from, uint64_t receiverToken, std::span<const uint8_t> payload) {
    std::uniform_real_distribution<double> share(0.0, 1.0);
    if (options.dropShare > 0 && share(rng) < options.dropShare) {
      ++dropped;
      return;
    }
    RelayMessage m;
    m.type = RelayMessageType::Data;
    m.endpoint = from;
    m.token = receiverToken;
    m.body = payload;
    ++forwarded;
    if (options.delayMs <= 0 && options.jitterMs <= 0) {
      Send(to, m);
      return;
    }
    // With a delay of 50 and a jitter of 20 the packet waits 50 to 70 ms, both ends included.
    // Because each packet draws its own jitter, a later one may overtake an earlier one.
    int extra = options.jitterMs > 0 ? std::uniform_int_distribution<int>(0, options.jitterMs)(rng) : 0;
    Delayed d{Clock::now() + std::chrono::milliseconds(std::max(0, options.delayMs) + extra), delayedOrder++, to, {}};
    // Encoded now and not when due, because the payload points into a receive buffer that the next
    // batch overwrites.
    EncodeRelayMessage(m, d.datagram);
    delayed.push(std::move(d));
  }

  void Reply(RelayMessageType type, RelayEndpoint to, RelayEndpoint endpoint, uint64_t token) {
    RelayMessage reply;
    reply.type = type;
    reply.endpoint = endpoint;
    reply.token = token;
    Send(to, reply);
  }

  void Register(RelayEndpoint from, const RelayMessage& m, Clock::time_point now) {
    auto it = hosts.find(from);
    // A host that repeats its registration with the right token needs no cookie. This renews
    // lastSeen, so it also serves as a keep-alive.
    bool known = it != hosts.end() && m.token == it->second.token;
    if (!known && !CookieValid(from, m.cookie, now)) return Challenge(from, now);
    if (it == hosts.end()) {
      // An endpoint is a host or a client, never both. The old role is given up before room is
      // checked, so its own slot does not count against it.
      FreeClient(from);
      if (!HasRoomFor(from)) return Refuse(from, RelayRefusal::Full);
      it = hosts.emplace(from, Host{now, RandomWord(), {}}).first;
      Allocated(from);
      Log("host registered", from);
    }
    // A proven sender that lost its token (a restart on the same port) gets it again.
    it->second.lastSeen = now;
    Reply(RelayMessageType::Registered, from, from, it->second.token);
  }

  void Join(RelayEndpoint from, const RelayMessage& m, Clock::time_point now) {
    auto h = hosts.find(m.endpoint);
    if (h == hosts.end() || m.endpoint == from) return Refuse(from, RelayRefusal::UnknownHost);
    auto c = clients.find(from);
    bool same = c != clients.end() && c->second.host == m.endpoint;
    // The token stands in for a cookie only while the client stays with the same host. Moving to
    // another host needs a fresh proof of address.
    if (!(same && m.token == c->second.token) && !CookieValid(from, m.cookie, now)) return Challenge(from, now);
    if (!same) {
      FreeClient(from);
      // If the sender was a host, its clients go with it. The iterator h stays valid: its key
      // differs from the sender's, and erasing from a std::map leaves iterators to other entries
      // intact.
      FreeHost(from);
      if (!HasRoomFor(from) || !MakeRoomAtHost(h->second, from)) return Refuse(from, RelayRefusal::Full);
      c = clients.emplace(from, Client{now, now, m.endpoint, RandomWord(), false}).first;
      h->second.clients.insert(from);
      Allocated(from);
      Log("client joined", from);
    }
    c->second.lastSeen = now;
    Reply(RelayMessageType::Joined, from, m.endpoint, c->second.token);
  }

  // The token decides whether the sender is treated as client or host, and each may reach only its
  // own peers: a client its one host, a host the clients that joined it. Only the sender's
  // lastSeen is renewed, so a host that merely receives still expires unless it sends or registers
  // again.
  void Data(RelayEndpoint from, const RelayMessage& m, Clock::time_point now) {
    if (auto c = clients.find(from); c != clients.end() && c->second.token == m.token) {
      auto h = hosts.find(c->second.host);
      if (c->second.host != m.endpoint || h == hosts.end()) return Refuse(from, RelayRefusal::NotJoined);
      c->second.lastSeen = now;
      return Forward(m.endpoint, from, h->second.token, m.body);
    }
    if (auto h = hosts.find(from); h != hosts.end() && h->second.token == m.token) {
      auto c = clients.find(m.endpoint);
      if (c == clients.end() || c->second.host != from) return Refuse(from, RelayRefusal::NotJoined);
      h->second.lastSeen = now;
      c->second.confirmed = true;
      return Forward(m.endpoint, from, c->second.token, m.body);
    }
    return Refuse(from, RelayRefusal::NotJoined);
  }

  void Handle(RelayEndpoint from, std::span<const uint8_t> datagram, Clock::time_point now) {
    std::optional<RelayMessage> m = DecodeRelayMessage(datagram);
    if (!m) {
      ++malformed;
      return;
    }
    switch (m->type) {
      case RelayMessageType::Register:
        return Register(from, *m, now);
      case RelayMessageType::Join:
        return Join(from, *m, now);
      case RelayMessageType::Data:
        return Data(from, *m, now);
      case RelayMessageType::Leave:
        // A Leave with a wrong token is ignored without an answer, so an endpoint cannot be
        // removed by someone who knows just its address.
        if (auto h = hosts.find(from); h != hosts.end() && h->second.token == m->token) {
          Log("host left", from);
          FreeHost(from);
        } else if (auto c = clients.find(from); c != clients.end() && c->second.token == m->token) {
          Log("client left", from);
          FreeClient(from);
        }
        return;
      case RelayMessageType::EchoRequest: {
        // Echo needs neither token nor cookie, so the answer budget is its only limit.
        if (!MayAnswer(from, now)) return;
        RelayMessage reply;
        reply.type = RelayMessageType::EchoReply;
        reply.body = m->body;
        return Send(from, reply);
      }
      case RelayMessageType::Registered:
      case RelayMessageType::Joined:
      case RelayMessageType::Refused:
      case RelayMessageType::EchoReply:
      case RelayMessageType::Challenge:
        ++malformed;  // only the relay sends these
        return;
    }
  }

  void Expire(Clock::time_point now) {
    for (auto it = answerBudgets.begin(); it != answerBudgets.end();) {
      it = now - it->second.last > ANSWER_BUDGET_IDLE ? answerBudgets.erase(it) : std::next(it);
    }
    auto limit = std::chrono::milliseconds(options.allocationTimeoutMs);
    auto unconfirmedLimit = std::chrono::milliseconds(options.unconfirmedTimeoutMs);
    for (auto it = clients.begin(); it != clients.end();) {
      // The successor is taken first because FreeClient erases the current entry. Other std::map
      // iterators survive that, and the host loop below relies on the same.
      auto next = std::next(it);
      // The second limit runs from the join, so traffic from the client does not extend it. With
      // 5000 ms, a client that sends every second but never hears from its host is still removed
      // after about 5 s.
      if (now - it->second.lastSeen > limit || (!it->second.confirmed && now - it->second.joined > unconfirmedLimit)) {
        Log("client expired", it->first);
        ++expired;
        FreeClient(it->first);
      }
      it = next;
    }
    for (auto it = hosts.begin(); it != hosts.end();) {
      auto next = std::next(it);
      if (now - it->second.lastSeen > limit) {
        Log("host expired", it->first);
        ++expired;
        // Clients removed along with their host are not added to expired; only the host counts.
        FreeHost(it->first);
      }
      it = next;
    }
  }

  void SendDue(Clock::time_point now) {
    while (!delayed.empty() && delayed.top().due <= now) {
      // This only queues the packet, so the caller has to Flush afterwards.
      SendRaw(delayed.top().to, delayed.top().datagram);
      delayed.pop();
    }
  }
};

RelayServer::RelayServer(RelayOptions options) : _impl(std::make_unique<Impl>()) {
  _impl->options = std::move(options);
}

RelayServer::~RelayServer() {
  if (_impl->fd >= 0) close(_impl->fd);
}

bool RelayServer::Start(std::string& error) {
  Impl& s = *_impl;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(s.options.port);
  // inet_pton accepts dotted IPv4 addresses only; a host name ends up in this error.
  if (inet_pton(AF_INET, s.options.bind.c_str(), &a.sin_addr) != 1) {
    error = "relay: not an IPv4 address: " + s.options.bind;
    return false;
  }
  s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.fd < 0) {
    error = std::string("relay: socket: ") + std::strerror(errno);
    return false;
  }
  // Asks for 4 MiB each way to ride out bursts. The results are not checked, since the kernel may
  // grant less and the relay works with a smaller buffer.
  int size = 4 << 20;
  setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  setsockopt(s.fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  if (bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error = "relay: bind " + s.options.bind + ":" + std::to_string(s.options.port) + ": " +
            std::strerror(errno);
    close(s.fd);
    // Marks the socket as gone, so the destructor does not close the same number twice and Run
    // returns at once.
    s.fd = -1;
    return false;
  }
  socklen_t len = sizeof a;
  // With port 0 the system picks a free port, and asking for the bound address is how Port learns
  // which one.
  getsockname(s.fd, reinterpret_cast<sockaddr*>(&a), &len);
  s.port = ntohs(a.sin_port);
  if (s.options.log) std::fprintf(stderr, "relay: listening on %s:%u (udp)\n", s.options.bind.c_str(), s.port);
  return true;
}

void RelayServer::Run(const std::atomic<bool>& stop) {
  Impl& s = *_impl;
  if (s.fd < 0) return;
  // One receive buffer per datagram of a batch; one byte more than allowed shows oversize.
  std::vector<std::array<uint8_t, RELAY_MAX_DATAGRAM + 1>> buffers(BATCH);
  sockaddr_in from[BATCH];
  iovec iov[BATCH];
  mmsghdr msgs[BATCH];
  s.nextExpiry = Clock::now() + ExpiryPeriod(s.options);
  const auto busyPoll = std::chrono::microseconds(std::max(0, s.options.busyPollUs));
  // Starts at the clock's epoch, so the first pass waits in poll. After traffic the loop skips
  // poll for busyPollUs, trading processor time for latency; with 0 it polls on each pass.
  Clock::time_point busyUntil{};
  while (!stop.load(std::memory_order_relaxed)) {
    Clock::time_point now = Clock::now();
    int ready = 1;  // while busy, the non-blocking read finds out
    if (now >= busyUntil) {
      int wait = MAX_WAIT_MS;
      if (!s.delayed.empty()) {
        auto until = std::chrono::duration_cast<std::chrono::milliseconds>(s.delayed.top().due - now).count();
        // A packet due in 200 ms gives a wait of 50, an overdue one gives 0. The cast rounds down,
        // so 2.7 ms becomes 2 and the last fraction is spent in polls that do not wait.
        wait = int(std::clamp<long long>(until, 0, MAX_WAIT_MS));
      }
      pollfd p{s.fd, POLLIN, 0};
      ready = poll(&p, 1, wait);
      now = Clock::now();
    }
    // Reads at most 8 batches of 64, so 512 datagrams, before timers get their turn under steady
    // load. When poll timed out or failed, reading is skipped but the timers below still run.
    for (int b = 0; ready > 0 && b < BATCHES_PER_WAKE; ++b) {
      for (int i = 0; i < BATCH; ++i) {
        iov[i] = {buffers[i].data(), buffers[i].size()};
        // The headers are rebuilt for each call because the kernel overwrites the name length and
        // flags with its results.
        msgs[i] = {};
        msgs[i].msg_hdr.msg_name = &from[i];
        msgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      int n = recvmmsg(s.fd, msgs, BATCH, MSG_DONTWAIT, nullptr);
      if (n > 0) busyUntil = now + busyPoll;
      for (int i = 0; i < n; ++i) {
        size_t size = msgs[i].msg_len;
        s.packetsIn.fetch_add(1, std::memory_order_relaxed);
        s.bytesIn.fetch_add(size, std::memory_order_relaxed);
        if (msgs[i].msg_hdr.msg_namelen != sizeof(sockaddr_in) || from[i].sin_family != AF_INET ||
            size > RELAY_MAX_DATAGRAM) {
          ++s.malformed;
          continue;
        }
        s.Handle(FromSockaddr(from[i]), std::span<const uint8_t>(buffers[i].data(), size), now);
      }
      s.Flush();
      // A batch that is not full means the socket was drained, and an error gives -1, which ends
      // the loop the same way.
      if (n < BATCH) break;
    }
    s.SendDue(now);
    s.Flush();
    if (now >= s.nextExpiry) {
      s.Expire(now);
      s.nextExpiry = now + ExpiryPeriod(s.options);
    }
  }
}

// Stays 0 until Start has succeeded.
uint16_t RelayServer::Port() const { return _impl->port; }

// Each counter is read on its own, so while the relay runs the values may be from slightly
// different moments.
RelayStats RelayServer::Stats() const {
  const Impl& s = *_impl;
  RelayStats stats;
  stats.forwarded = s.forwarded.load();
  stats.dropped = s.dropped.load();
  stats.refused = s.refused.load();
  stats.malformed = s.malformed.load();
  stats.expired = s.expired.load();
  stats.challenged = s.challenged.load();
  stats.unanswered = s.unanswered.load();
  stats.allocations = s.allocationCount.load();
  stats.packetsIn = s.packetsIn.load();
  stats.bytesIn = s.bytesIn.load();
  stats.packetsOut = s.packetsOut.load();
  stats.bytesOut = s.bytesOut.load();
  return stats;
}

std::string RelayServer::MetricsText() const {
  RelayStats stats = Stats();
  MetricsWriter out;
  const struct {
    const char* name;
    const char* type;
    const char* help;
    uint64_t value;
  } families[] = {
      {"lurk_relay_packets_in_total", "counter", "Datagrams received.", stats.packetsIn},
      {"lurk_relay_bytes_in_total", "counter", "Bytes of datagrams received.", stats.bytesIn},
      {"lurk_relay_packets_out_total", "counter", "Datagrams sent (forwarded and answers).", stats.packetsOut},
      {"lurk_relay_bytes_out_total", "counter", "Bytes of datagrams sent.", stats.bytesOut},
      {"lurk_relay_forwarded_total", "counter", "Data packets forwarded between a host and a client.", stats.forwarded},
      {"lurk_relay_refused_total", "counter", "Data or joins not allowed.", stats.refused},
      {"lurk_relay_malformed_total", "counter", "Datagrams that did not decode.", stats.malformed},
      {"lurk_relay_challenged_total", "counter", "Cookies sent to addresses not yet proven.", stats.challenged},
      {"lurk_relay_unanswered_total", "counter", "Answers not sent: the address had used its answers.", stats.unanswered},
      {"lurk_relay_expired_total", "counter", "Allocations freed for want of use.", stats.expired},
      {"lurk_relay_dropped_total", "counter", "Packets dropped by the test mode.", stats.dropped},
      {"lurk_relay_allocations", "gauge", "Hosts and clients allocated now.", stats.allocations},
  };
  for (const auto& family : families) {
    out.Family(family.name, family.type, family.help);
    // The conversion to double is exact up to 2 to the power of 53; beyond that a counter loses
    // its lowest digits.
    out.Sample(family.name, static_cast<double>(family.value));
  }
  return out.Text();
}

}  // namespace lurk
