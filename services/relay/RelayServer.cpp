#include "services/relay/RelayServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <vector>

#include "engine/wire/RelayProtocol.h"

namespace lurk {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int MAX_WAIT_MS = 50;  // the stop flag is looked at least this often
constexpr int BATCH = 64;        // datagrams read (and written) per system call
constexpr int BATCHES_PER_WAKE = 8;  // before timers are looked at again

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

}  // namespace

struct RelayServer::Impl {
  struct Host {
    Clock::time_point lastSeen;
    std::set<RelayEndpoint> clients;
  };
  struct Client {
    Clock::time_point lastSeen;
    RelayEndpoint host;
  };
  struct Delayed {
    Clock::time_point due;
    uint64_t order;
    RelayEndpoint to;
    std::vector<uint8_t> datagram;
    bool operator>(const Delayed& o) const { return due != o.due ? due > o.due : order > o.order; }
  };

  RelayOptions options;
  int fd = -1;
  uint16_t port = 0;
  std::map<RelayEndpoint, Host> hosts;
  std::map<RelayEndpoint, Client> clients;
  std::priority_queue<Delayed, std::vector<Delayed>, std::greater<Delayed>> delayed;
  uint64_t delayedOrder = 0;
  std::mt19937_64 rng{0x4c55524b};
  std::vector<uint8_t> out;
  Clock::time_point nextExpiry;
  // Replies and forwarded packets wait here and leave together in one sendmmsg.
  std::vector<std::vector<uint8_t>> outgoing = std::vector<std::vector<uint8_t>>(BATCH);
  sockaddr_in outgoingTo[BATCH];
  int outgoingCount = 0;

  std::atomic<uint64_t> forwarded{0}, dropped{0}, refused{0}, malformed{0}, expired{0};

  void Log(const char* what, RelayEndpoint e) const {
    if (options.log) std::fprintf(stderr, "relay: %s %s\n", what, e.ToString().c_str());
  }

  void SendRaw(RelayEndpoint to, const std::vector<uint8_t>& datagram) {
    if (outgoingCount == BATCH) Flush();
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
    while (done < outgoingCount) {
      int n = sendmmsg(fd, msgs + done, unsigned(outgoingCount - done), MSG_DONTWAIT);
      // A full socket buffer loses the rest, which UDP allows; one that fails is skipped.
      if (n < 0 && errno == EAGAIN) break;
      done += n > 0 ? n : 1;
    }
    outgoingCount = 0;
  }

  void Send(RelayEndpoint to, const RelayMessage& m) {
    EncodeRelayMessage(m, out);
    SendRaw(to, out);
  }

  void Refuse(RelayEndpoint to, RelayRefusal why) {
    ++refused;
    RelayMessage m;
    m.type = RelayMessageType::Refused;
    m.refusal = why;
    Send(to, m);
  }

  bool HasRoom() const { return int(hosts.size() + clients.size()) < options.maxAllocations; }

  void FreeClient(RelayEndpoint c) {
    auto it = clients.find(c);
    if (it == clients.end()) return;
    auto h = hosts.find(it->second.host);
    if (h != hosts.end()) h->second.clients.erase(c);
    clients.erase(it);
  }

  void FreeHost(RelayEndpoint h) {
    auto it = hosts.find(h);
    if (it == hosts.end()) return;
    for (RelayEndpoint c : it->second.clients) clients.erase(c);
    hosts.erase(it);
  }

  void Forward(RelayEndpoint to, RelayEndpoint from, std::span<const uint8_t> payload) {
    std::uniform_real_distribution<double> share(0.0, 1.0);
    if (options.dropShare > 0 && share(rng) < options.dropShare) {
      ++dropped;
      return;
    }
    RelayMessage m;
    m.type = RelayMessageType::Data;
    m.endpoint = from;
    m.body = payload;
    ++forwarded;
    if (options.delayMs <= 0 && options.jitterMs <= 0) {
      Send(to, m);
      return;
    }
    int extra = options.jitterMs > 0 ? std::uniform_int_distribution<int>(0, options.jitterMs)(rng) : 0;
    Delayed d{Clock::now() + std::chrono::milliseconds(std::max(0, options.delayMs) + extra), delayedOrder++, to, {}};
    EncodeRelayMessage(m, d.datagram);
    delayed.push(std::move(d));
  }

  void Handle(RelayEndpoint from, std::span<const uint8_t> datagram, Clock::time_point now) {
    std::optional<RelayMessage> m = DecodeRelayMessage(datagram);
    if (!m) {
      ++malformed;
      return;
    }
    switch (m->type) {
      case RelayMessageType::Register: {
        auto it = hosts.find(from);
        if (it == hosts.end()) {
          FreeClient(from);
          if (!HasRoom()) return Refuse(from, RelayRefusal::Full);
          it = hosts.emplace(from, Host{}).first;
          Log("host registered", from);
        }
        it->second.lastSeen = now;
        RelayMessage reply;
        reply.type = RelayMessageType::Registered;
        reply.endpoint = from;
        return Send(from, reply);
      }
      case RelayMessageType::Join: {
        auto h = hosts.find(m->endpoint);
        if (h == hosts.end() || m->endpoint == from) return Refuse(from, RelayRefusal::UnknownHost);
        auto c = clients.find(from);
        if (c == clients.end() || c->second.host != m->endpoint) {
          FreeClient(from);
          FreeHost(from);
          if (!HasRoom() || int(h->second.clients.size()) >= options.maxClientsPerHost)
            return Refuse(from, RelayRefusal::Full);
          c = clients.emplace(from, Client{now, m->endpoint}).first;
          h->second.clients.insert(from);
          Log("client joined", from);
        }
        c->second.lastSeen = now;
        RelayMessage reply;
        reply.type = RelayMessageType::Joined;
        reply.endpoint = m->endpoint;
        return Send(from, reply);
      }
      case RelayMessageType::Data: {
        if (auto c = clients.find(from); c != clients.end()) {
          if (c->second.host != m->endpoint) return Refuse(from, RelayRefusal::NotJoined);
          c->second.lastSeen = now;
          return Forward(m->endpoint, from, m->body);
        }
        if (auto h = hosts.find(from); h != hosts.end()) {
          if (!h->second.clients.count(m->endpoint)) return Refuse(from, RelayRefusal::NotJoined);
          h->second.lastSeen = now;
          return Forward(m->endpoint, from, m->body);
        }
        return Refuse(from, RelayRefusal::NotJoined);
      }
      case RelayMessageType::Leave:
        if (hosts.count(from) || clients.count(from)) Log("left", from);
        FreeHost(from);
        FreeClient(from);
        return;
      case RelayMessageType::EchoRequest: {
        RelayMessage reply;
        reply.type = RelayMessageType::EchoReply;
        reply.body = m->body;
        return Send(from, reply);
      }
      case RelayMessageType::Registered:
      case RelayMessageType::Joined:
      case RelayMessageType::Refused:
      case RelayMessageType::EchoReply:
        ++malformed;  // only the relay sends these
        return;
    }
  }

  void Expire(Clock::time_point now) {
    auto limit = std::chrono::milliseconds(options.allocationTimeoutMs);
    for (auto it = clients.begin(); it != clients.end();) {
      auto next = std::next(it);
      if (now - it->second.lastSeen > limit) {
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
        FreeHost(it->first);
      }
      it = next;
    }
  }

  void SendDue(Clock::time_point now) {
    while (!delayed.empty() && delayed.top().due <= now) {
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
  if (inet_pton(AF_INET, s.options.bind.c_str(), &a.sin_addr) != 1) {
    error = "relay: not an IPv4 address: " + s.options.bind;
    return false;
  }
  s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s.fd < 0) {
    error = std::string("relay: socket: ") + std::strerror(errno);
    return false;
  }
  int size = 4 << 20;
  setsockopt(s.fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  setsockopt(s.fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  if (bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error = "relay: bind " + s.options.bind + ":" + std::to_string(s.options.port) + ": " +
            std::strerror(errno);
    close(s.fd);
    s.fd = -1;
    return false;
  }
  socklen_t len = sizeof a;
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
  s.nextExpiry = Clock::now() + std::chrono::milliseconds(std::min(1000, s.options.allocationTimeoutMs));
  while (!stop.load(std::memory_order_relaxed)) {
    Clock::time_point now = Clock::now();
    int wait = MAX_WAIT_MS;
    if (!s.delayed.empty()) {
      auto until = std::chrono::duration_cast<std::chrono::milliseconds>(s.delayed.top().due - now).count();
      wait = int(std::clamp<long long>(until, 0, MAX_WAIT_MS));
    }
    pollfd p{s.fd, POLLIN, 0};
    int ready = poll(&p, 1, wait);
    now = Clock::now();
    for (int b = 0; ready > 0 && b < BATCHES_PER_WAKE; ++b) {
      for (int i = 0; i < BATCH; ++i) {
        iov[i] = {buffers[i].data(), buffers[i].size()};
        msgs[i] = {};
        msgs[i].msg_hdr.msg_name = &from[i];
        msgs[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      int n = recvmmsg(s.fd, msgs, BATCH, MSG_DONTWAIT, nullptr);
      for (int i = 0; i < n; ++i) {
        size_t size = msgs[i].msg_len;
        if (msgs[i].msg_hdr.msg_namelen != sizeof(sockaddr_in) || from[i].sin_family != AF_INET ||
            size > RELAY_MAX_DATAGRAM) {
          ++s.malformed;
          continue;
        }
        s.Handle(FromSockaddr(from[i]), std::span<const uint8_t>(buffers[i].data(), size), now);
      }
      s.Flush();
      if (n < BATCH) break;
    }
    s.SendDue(now);
    s.Flush();
    if (now >= s.nextExpiry) {
      s.Expire(now);
      s.nextExpiry = now + std::chrono::milliseconds(std::min(1000, s.options.allocationTimeoutMs));
    }
  }
}

uint16_t RelayServer::Port() const { return _impl->port; }

RelayStats RelayServer::Stats() const {
  const Impl& s = *_impl;
  return {s.forwarded.load(), s.dropped.load(), s.refused.load(), s.malformed.load(), s.expired.load()};
}

}  // namespace lurk
