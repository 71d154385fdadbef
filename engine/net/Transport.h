#pragma once
// What the networking layer needs from a transport: connections to peers, packets on three
// channels, and the relay's report of our public endpoint. The UDP implementation is
// EnetTransport; a browser build can put a WebSocket transport behind the same interface.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/net/NetChannel.h"

namespace lurk {

using PeerId = uint32_t;

struct TransportConfig {
  // Host: the address and port to listen on (port 0 picks a free one). Client: the host to
  // reach; through a relay, the host's public endpoint as the relay reported it.
  std::string address = "127.0.0.1";
  uint16_t port = 0;
  // Empty: direct. Otherwise every packet goes through the relay at this address.
  std::string relayAddress;
  uint16_t relayPort = 0;
  int maxPeers = 8;
  int connectTimeoutMs = 5000;
  // Larger packets are dropped unread (ENet would otherwise reassemble up to 32 MB from anyone
  // who connects); the layer's largest message is far below this.
  size_t maxPacketBytes = 64 * 1024;
  // Received data not yet handed up, over all peers, past which ENet drops more.
  size_t maxWaitingBytes = 1 << 20;
};

struct TransportEvent {
  enum class Kind { Connected, Disconnected, Data, PublicEndpoint, Failed };
  Kind kind = Kind::Data;
  PeerId peer = 0;
  NetChannel channel = NetChannel::Reliable;
  std::vector<uint8_t> data;
  std::string address;  // PublicEndpoint: our address as the relay sees it; Failed: the reason
  uint16_t port = 0;    // PublicEndpoint
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual bool StartServer(const TransportConfig& config, std::string& error) = 0;
  virtual bool StartClient(const TransportConfig& config, std::string& error) = 0;
  // Sends and receives what is due and appends what happened to `events`. Never blocks.
  virtual void Poll(std::vector<TransportEvent>& events) = 0;
  virtual void Send(PeerId peer, NetChannel channel, std::span<const uint8_t> packet) = 0;
  // Says goodbye once what is queued for the peer has gone out.
  virtual void DisconnectPeer(PeerId peer) = 0;
  // Frees the peer's slot at once, with a goodbye that is not waited for (no Disconnected
  // event follows).
  virtual void DropPeer(PeerId peer) = 0;
  // Tells the peers goodbye as well as it can without waiting, then frees everything.
  virtual void Stop() = 0;
  // The UDP port the server listens on (direct mode), 0 when not running.
  virtual uint16_t LocalPort() const = 0;
};

}  // namespace lurk
