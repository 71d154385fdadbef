/*
 * Runs ENet as a server or a client and can carry its traffic through a relay. Direct, ENet owns
 * the network socket; relayed, it is bound to loopback and a local proxy socket plays each remote,
 * with relay messages unwrapped on the way in and wrapped on the way out. Poll drives this: it
 * talks to the relay, services ENet, turns its events into transport events and then empties the
 * proxies. A peer's id lives in both the peers map and ENet's peer data, which must change
 * together.
 */
#include "engine/net/EnetTransport.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <unordered_map>

#include "engine/wire/RelayProtocol.h"

namespace lurk {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto RELAY_RETRY = std::chrono::milliseconds(250);      // until the relay answers
constexpr auto RELAY_KEEP_ALIVE = std::chrono::milliseconds(5000);  // well inside its expiry
constexpr auto PROXY_IDLE = std::chrono::seconds(60);
// ENet's datagrams plus our relay header must stay below a typical path MTU.
constexpr enet_uint32 RELAY_ENET_MTU = 1200;

void InitialiseEnetOnce() {
  static const bool done = [] {
    enet_initialize();
    return true;
  }();
  (void)done;
}

// Takes the address in host order and leaves the port at 0 so the system picks a free one. The
// socket is non-blocking because the read loops below run until recvfrom fails; a blocking one
// would hang Poll. The caller owns the descriptor.
int OpenUdp(uint32_t bindAddress) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(bindAddress);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

uint16_t LocalPortOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

std::optional<sockaddr_in> Resolve(const std::string& host, uint16_t port) {
  ENetAddress e;
  if (host.empty() || enet_address_set_host(&e, host.c_str()) != 0) return std::nullopt;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = e.host;  // ENet keeps it in network order
  a.sin_port = htons(port);
  return a;
}

NetChannel ChannelOf(enet_uint8 id) { return NetChannel(id); }

}  // namespace

struct EnetTransport::Impl {
  // One loopback socket standing for one relayed remote: ENet talks to it as if it were the
  // remote, and we carry its datagrams to and from the relay.
  struct Proxy {
    // Proxy has no destructor, so whoever erases an entry must close this first.
    int fd = -1;
    RelayEndpoint remote;
    Clock::time_point lastUsed;
  };

  ENetHost* host = nullptr;
  bool server = false;
  std::unordered_map<PeerId, ENetPeer*> peers;
  // Starts at 1 because id 0 stands for an untracked peer. Close leaves it alone, so ids go on
  // counting after a restart.
  PeerId nextPeer = 1;
  TransportConfig config;

  bool relay = false;
  int relayFd = -1;
  sockaddr_in relayAddress{};
  sockaddr_in enetAddress{};  // where ENet's own socket listens (loopback)
  std::map<RelayEndpoint, Proxy> proxies;
  RelayEndpoint hostEndpoint;  // client: the host we reach through the relay
  uint64_t relayCookie = 0;    // the relay's proof that our address receives what it sends
  uint64_t relayToken = 0;     // our allocation's token, carried by each of its datagrams
  bool relayAnswered = false;
  bool reportedFailure = false;
  RelayEndpoint publicEndpoint;
  Clock::time_point nextRelayRefresh;
  std::vector<uint8_t> scratch;
  // One byte more than the largest relay datagram, so an oversized one shows a length above the
  // limit instead of being cut to one that looks legal.
  uint8_t buffer[RELAY_MAX_DATAGRAM + 1];

  ~Impl() { Close(); }

  // Frees the sockets and the host without telling the other side; Stop says the goodbyes first.
  // It also cleans up a half-finished start.
  void Close() {
    for (auto& [_, p] : proxies) close(p.fd);
    proxies.clear();
    if (relayFd >= 0) close(relayFd);
    relayFd = -1;
    if (host) enet_host_destroy(host);
    host = nullptr;
    peers.clear();
    relay = false;
    relayCookie = relayToken = 0;
    relayAnswered = false;
    reportedFailure = false;
    publicEndpoint = {};
  }

  void SendToRelay(RelayMessage m) {
    m.cookie = relayCookie;
    m.token = relayToken;
    EncodeRelayMessage(m, scratch);
    (void)sendto(relayFd, scratch.data(), scratch.size(), 0, reinterpret_cast<sockaddr*>(&relayAddress),
                 sizeof relayAddress);
  }

  // Sends the same request to register and to keep alive. The clock decides when: 250 ms apart at
  // the earliest while unanswered, 5000 ms afterwards, or on the next call once ReadRelay sets
  // nextRelayRefresh to now.
  void RefreshRelay(Clock::time_point now) {
    if (now < nextRelayRefresh) return;
    RelayMessage m;
    if (server) {
      m.type = RelayMessageType::Register;
    } else {
      m.type = RelayMessageType::Join;
      m.endpoint = hostEndpoint;
    }
    SendToRelay(m);
    nextRelayRefresh = now + (relayAnswered ? RELAY_KEEP_ALIVE : RELAY_RETRY);
  }

  // Only a server makes proxies here, one per new remote. The cap bounds open sockets: with
  // maxPeers 8, a thirteenth remote gets null and its datagram is dropped.
  Proxy* ProxyFor(RelayEndpoint remote, Clock::time_point now) {
    auto it = proxies.find(remote);
    if (it != proxies.end()) return &it->second;
    if (!server || int(proxies.size()) >= config.maxPeers + 4) return nullptr;
    int fd = OpenUdp(INADDR_LOOPBACK);
    if (fd < 0) return nullptr;
    return &proxies.emplace(remote, Proxy{fd, remote, now}).first->second;
  }

  void ReadRelay(std::vector<TransportEvent>& events, Clock::time_point now) {
    for (;;) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(relayFd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n < 0) return;
      if (from.sin_addr.s_addr != relayAddress.sin_addr.s_addr || from.sin_port != relayAddress.sin_port)
        continue;  // only the relay may speak on this socket
      std::optional<RelayMessage> m = DecodeRelayMessage(std::span<const uint8_t>(buffer, size_t(n)));
      if (!m) continue;
      switch (m->type) {
        case RelayMessageType::Challenge:
          relayCookie = m->cookie;
          // Poll runs RefreshRelay before ReadRelay, so the request with the new cookie leaves on
          // the next Poll.
          nextRelayRefresh = now;  // answer it at once
          break;
        case RelayMessageType::Registered:
          if (!server) break;
          relayToken = m->token;
          // The unanswered request had set the next try 250 ms ahead. Sent at 0 ms and answered at
          // 40 ms, the next one moves from 250 to 5040 ms.
          if (!relayAnswered) nextRelayRefresh = now + RELAY_KEEP_ALIVE;
          relayAnswered = true;
          if (m->endpoint != publicEndpoint) {
            publicEndpoint = m->endpoint;
            std::string text = publicEndpoint.ToString();
            TransportEvent e;
            e.kind = TransportEvent::Kind::PublicEndpoint;
            e.address = text.substr(0, text.find(':'));
            e.port = publicEndpoint.port;
            events.push_back(std::move(e));
          }
          break;
        case RelayMessageType::Joined:
          if (!server && m->endpoint == hostEndpoint) {
            relayToken = m->token;
            if (!relayAnswered) nextRelayRefresh = now + RELAY_KEEP_ALIVE;
            relayAnswered = true;
          }
          break;
        case RelayMessageType::Refused:
          if (m->refusal == RelayRefusal::NotJoined) {
            // The relay lost our allocation (expired or restarted): ask again at once.
            relayAnswered = false;
            // Data still carrying the old token no longer matches and is dropped until a new token
            // arrives.
            relayToken = 0;
            nextRelayRefresh = now;
          } else if (!reportedFailure) {
            reportedFailure = true;
            TransportEvent e;
            e.kind = TransportEvent::Kind::Failed;
            e.address = m->refusal == RelayRefusal::UnknownHost ? "the relay knows no such host"
                                                                : "the relay is full";
            events.push_back(std::move(e));
          }
          break;
        case RelayMessageType::Data: {
          // A client listens to its host alone; a server takes any endpoint, since an unknown one
          // is how a new remote first appears.
          if (m->token != relayToken || (!server && m->endpoint != hostEndpoint)) break;
          // Forwarding from the remote's own proxy gives ENet a distinct loopback port to see as
          // that remote and to reply to.
          Proxy* p = ProxyFor(m->endpoint, now);
          if (!p) break;
          p->lastUsed = now;
          (void)sendto(p->fd, m->body.data(), m->body.size(), 0, reinterpret_cast<sockaddr*>(&enetAddress),
                       sizeof enetAddress);
          break;
        }
        default: break;
      }
    }
  }

  // Passes on to the relay what ENet has sent to each proxy. It belongs after an ENet flush, or
  // fresh datagrams wait for the next Poll.
  void DrainProxies(Clock::time_point now) {
    for (auto it = proxies.begin(); it != proxies.end();) {
      Proxy& p = it->second;
      for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(p.fd, buffer, RELAY_MAX_PAYLOAD, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) break;
        if (n == 0 || from.sin_port != enetAddress.sin_port || from.sin_addr.s_addr != enetAddress.sin_addr.s_addr)
          continue;
        p.lastUsed = now;
        RelayMessage m;
        m.type = RelayMessageType::Data;
        m.endpoint = p.remote;
        // A view into the shared buffer, so it must be sent before the next recvfrom overwrites
        // it.
        m.body = std::span<const uint8_t>(buffer, size_t(n));
        SendToRelay(m);
      }
      // Traffic either way renews lastUsed, so this clears remotes that went silent. A client's
      // proxy must stay, because its ENet peer is addressed to that port.
      if (server && now - p.lastUsed > PROXY_IDLE) {
        close(p.fd);
        it = proxies.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Matches by port, since ENet knows a relayed peer by the loopback port of its proxy. The search
  // ends at the erase, which invalidates the iterator.
  void ForgetProxyOf(ENetPeer* peer) {
    if (!relay || !server) return;
    for (auto it = proxies.begin(); it != proxies.end(); ++it) {
      if (LocalPortOf(it->second.fd) == peer->address.port) {  // ENet keeps ports in host order
        close(it->second.fd);
        proxies.erase(it);
        return;
      }
    }
  }

  // Prepares just the address and socket; the first Register or Join goes out from the next Poll.
  // It must run before CreateHost, which reads the relay flag to choose the MTU.
  bool OpenRelay(const TransportConfig& c, std::string& error) {
    auto r = Resolve(c.relayAddress, c.relayPort);
    if (!r || c.relayPort == 0) {
      error = "cannot resolve relay " + c.relayAddress + ":" + std::to_string(c.relayPort);
      return false;
    }
    relayAddress = *r;
    relayFd = OpenUdp(INADDR_ANY);
    if (relayFd < 0) {
      error = std::string("relay socket: ") + std::strerror(errno);
      return false;
    }
    relay = true;
    nextRelayRefresh = Clock::now();
    return true;
  }

  bool CreateHost(const ENetAddress* bindAddress, size_t peerCount, std::string& error) {
    host = enet_host_create(bindAddress, peerCount, NET_CHANNEL_COUNT, 0, 0);
    if (!host) {
      error = "cannot open the UDP socket";
      return false;
    }
    // A relayed ENet host is bound to port 0, so the port the system chose has to be read back;
    // the proxies send to it and filter by it.
    ENetAddress actual;
    enet_socket_get_address(host->socket, &actual);
    enetAddress = {};
    enetAddress.sin_family = AF_INET;
    enetAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    enetAddress.sin_port = htons(actual.port);
    if (relay) host->mtu = RELAY_ENET_MTU;
    host->maximumPacketSize = config.maxPacketBytes;
    host->maximumWaitingData = config.maxWaitingBytes;
    return true;
  }

  PeerId Track(ENetPeer* peer) {
    PeerId id = nextPeer++;
    peer->data = reinterpret_cast<void*>(uintptr_t(id));
    peers[id] = peer;
    return id;
  }
};

EnetTransport::EnetTransport() : _impl(std::make_unique<Impl>()) { InitialiseEnetOnce(); }

EnetTransport::~EnetTransport() { Stop(); }

bool EnetTransport::StartServer(const TransportConfig& config, std::string& error) {
  Stop();
  Impl& s = *_impl;
  s.config = config;
  s.server = true;
  ENetAddress bindAddress;
  bindAddress.port = config.port;
  if (!config.relayAddress.empty()) {
    if (!s.OpenRelay(config, error)) return s.Close(), false;
    // The relay socket faces the network here, so ENet needs no more than a loopback port of the
    // system's choosing.
    bindAddress.host = htonl(INADDR_LOOPBACK);
    bindAddress.port = 0;
  } else if (config.address.empty() || config.address == "0.0.0.0") {
    bindAddress.host = ENET_HOST_ANY;
  } else if (enet_address_set_host_ip(&bindAddress, config.address.c_str()) != 0) {
    error = "not an IPv4 address: " + config.address;
    return false;
  }
  if (!s.CreateHost(&bindAddress, size_t(config.maxPeers), error)) {
    error += " on " + config.address + ":" + std::to_string(config.port);
    return s.Close(), false;
  }
  return true;
}

// True means only that connecting has begun; the outcome arrives later from Poll. Through a relay,
// ENet connects to the local proxy, and the target becomes the endpoint named in Join.
bool EnetTransport::StartClient(const TransportConfig& config, std::string& error) {
  Stop();
  Impl& s = *_impl;
  s.config = config;
  s.server = false;
  auto target = Resolve(config.address, config.port);
  if (!target || config.port == 0) {
    error = "cannot resolve " + config.address + ":" + std::to_string(config.port);
    return false;
  }
  ENetAddress connectTo;
  if (!config.relayAddress.empty()) {
    if (!s.OpenRelay(config, error)) return s.Close(), false;
    s.hostEndpoint = {ntohl(target->sin_addr.s_addr), config.port};
    ENetAddress loopback{htonl(INADDR_LOOPBACK), 0};
    if (!s.CreateHost(&loopback, 1, error)) return s.Close(), false;
    int fd = OpenUdp(INADDR_LOOPBACK);
    if (fd < 0) {
      error = "cannot open the relay proxy socket";
      return s.Close(), false;
    }
    // Made up front because ENet needs an address to connect to and ProxyFor makes none on a
    // client.
    s.proxies.emplace(s.hostEndpoint, Impl::Proxy{fd, s.hostEndpoint, Clock::now()});
    connectTo.host = htonl(INADDR_LOOPBACK);
    connectTo.port = LocalPortOf(fd);
  } else {
    if (!s.CreateHost(nullptr, 1, error)) return s.Close(), false;
    connectTo.host = target->sin_addr.s_addr;
    connectTo.port = config.port;
  }
  ENetPeer* peer = enet_host_connect(s.host, &connectTo, NET_CHANNEL_COUNT, 0);
  if (!peer) {
    error = "cannot start connecting";
    return s.Close(), false;
  }
  // The 0 keeps ENet's default retry limit. The other two bound how long missing acknowledgements
  // are tolerated: a setting of 5000 gives 5000 ms at least and 15000 ms at most.
  enet_peer_timeout(peer, 0, enet_uint32(config.connectTimeoutMs), enet_uint32(config.connectTimeoutMs) * 3);
  // Tracked before the handshake, so a failed attempt also has an id and is reported as
  // Disconnected.
  s.Track(peer);
  return true;
}

// Appends to events without clearing them and does not wait. Relay input is read before ENet is
// serviced, and the proxies are drained after the flush, so both directions can get through in one
// call.
void EnetTransport::Poll(std::vector<TransportEvent>& events) {
  Impl& s = *_impl;
  if (!s.host) return;
  Clock::time_point now = Clock::now();
  if (s.relay) {
    s.RefreshRelay(now);
    s.ReadRelay(events, now);
  }
  ENetEvent e;
  while (s.host && enet_host_service(s.host, &e, 0) > 0) {
    TransportEvent out;
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT:
        out.kind = TransportEvent::Kind::Connected;
        out.peer = e.peer->data ? PeerId(uintptr_t(e.peer->data)) : s.Track(e.peer);
        events.push_back(std::move(out));
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        out.kind = TransportEvent::Kind::Disconnected;
        out.peer = PeerId(uintptr_t(e.peer->data));
        s.peers.erase(out.peer);
        s.ForgetProxyOf(e.peer);
        // ENet reuses peer slots, so a leftover id would be given to the next connection in this
        // one.
        e.peer->data = nullptr;
        if (out.peer != 0) events.push_back(std::move(out));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE:
        out.kind = TransportEvent::Kind::Data;
        out.peer = PeerId(uintptr_t(e.peer->data));
        out.channel = ChannelOf(e.channelID);
        out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
        if (out.peer != 0) events.push_back(std::move(out));
        break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  enet_host_flush(s.host);
  if (s.relay) s.DrainProxies(Clock::now());
}

void EnetTransport::Send(PeerId peer, NetChannel channel, std::span<const uint8_t> packet) {
  Impl& s = *_impl;
  auto it = s.peers.find(peer);
  if (it == s.peers.end()) return;
  // Both reliable channels get the same flag, and ENet keeps order within each channel. Without it
  // a packet may be lost, and ENet discards one that arrives behind a newer one.
  enet_uint32 flags = channel == NetChannel::Unreliable ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(), flags);
  // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
  // free.
  if (p && enet_peer_send(it->second, enet_uint8(channel), p) != 0) enet_packet_destroy(p);
}

void EnetTransport::DisconnectPeer(PeerId peer) {
  Impl& s = *_impl;
  auto it = s.peers.find(peer);
  if (it == s.peers.end()) return;
  // Later: queued packets (such as a refusal) still go out before the goodbye.
  enet_peer_disconnect_later(it->second, 0);
}

// No Disconnected event follows, because enet_peer_disconnect_now raises none. Clearing the peer's
// data lets the slot's next connection get a fresh id.
void EnetTransport::DropPeer(PeerId peer) {
  Impl& s = *_impl;
  auto it = s.peers.find(peer);
  if (it == s.peers.end()) return;
  ENetPeer* enetPeer = it->second;
  s.peers.erase(it);
  s.ForgetProxyOf(enetPeer);
  enetPeer->data = nullptr;
  enet_peer_disconnect_now(enetPeer, 0);
}

void EnetTransport::Stop() {
  Impl& s = *_impl;
  if (!s.host) return;
  for (auto& [_, peer] : s.peers) enet_peer_disconnect_now(peer, 0);
  if (s.relay) {
    // The disconnect notices above now sit in the proxy sockets. They are carried over before
    // Leave gives up the allocation and Close discards them.
    s.DrainProxies(Clock::now());
    RelayMessage leave;
    leave.type = RelayMessageType::Leave;
    s.SendToRelay(leave);
  }
  s.Close();
}

uint16_t EnetTransport::LocalPort() const {
  const Impl& s = *_impl;
  if (!s.host) return 0;
  // Through a relay, ENet's own port means something on loopback alone, so the relay socket's port
  // is reported.
  return s.relay ? LocalPortOf(s.relayFd) : ntohs(s.enetAddress.sin_port);
}

}  // namespace lurk
