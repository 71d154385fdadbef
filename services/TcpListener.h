#pragma once
// What the TCP services share: a listening socket in an epoll set of its own (the socket's
// events carry id 0, so connections use ids from 1), and the peer's address as text.
#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace lurk {

class TcpListener {
 public:
  TcpListener() = default;
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // `bind` is a numeric IPv4 or IPv6 address; port 0 picks a free one.
  bool Open(const std::string& bind, uint16_t port, int backlog, std::string& error);
  int ListenFd() const { return _listenFd; }
  int EpollFd() const { return _epollFd; }
  uint16_t Port() const { return _port; }

 private:
  int _listenFd = -1;
  int _epollFd = -1;
  uint16_t _port = 0;
};

// The address without its port: what per-address limits count.
std::string PeerHost(const sockaddr_storage& address);
uint16_t PeerPort(const sockaddr_storage& address);

}  // namespace lurk
