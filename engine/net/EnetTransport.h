/*
 * Declares a transport whose state sits behind a pointer to a type defined elsewhere, which keeps
 * ENet and socket headers away from includers. A start call opens it, Poll moves traffic and
 * collects events, and Stop ends it.
 */
#pragma once
// The UDP transport on ENet, direct or through our relay (see engine/wire/RelayProtocol.h).
#include <memory>

#include "engine/net/Transport.h"

namespace lurk {

class EnetTransport : public Transport {
 public:
  EnetTransport();
  ~EnetTransport() override;
  bool StartServer(const TransportConfig& config, std::string& error) override;
  bool StartClient(const TransportConfig& config, std::string& error) override;
  void Poll(std::vector<TransportEvent>& events) override;
  void Send(PeerId peer, NetChannel channel, std::span<const uint8_t> packet) override;
  void DisconnectPeer(PeerId peer) override;
  void DropPeer(PeerId peer) override;
  void Stop() override;
  uint16_t LocalPort() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace lurk
