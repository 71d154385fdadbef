/*
 * Opens a non-blocking listening socket, registers it in a new epoll set and reads back the port
 * it got. The destructor closes both descriptors, also after an Open that failed halfway.
 */
#include "services/TcpListener.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lurk {

TcpListener::~TcpListener() {
  if (_listenFd >= 0) ::close(_listenFd);
  if (_epollFd >= 0) ::close(_epollFd);
}

bool TcpListener::Open(const std::string& bind, uint16_t port, int backlog, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Numeric hosts only: no name lookup can delay the start, and a host name such as "localhost" is
  // refused as a bad address.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string portText = std::to_string(port);
  if (int status = getaddrinfo(bind.c_str(), portText.c_str(), &hints, &found); status != 0) {
    error = "bad bind address \"" + bind + "\": " + gai_strerror(status);
    return false;
  }
  _listenFd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1;
  // SO_REUSEADDR has to be set before bind; it lets a restarted server take its port while old
  // connections are still in TIME_WAIT.
  bool ok = _listenFd >= 0 && setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
            ::bind(_listenFd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(_listenFd, backlog) == 0;
  freeaddrinfo(found);
  if (ok) {
    _epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event listening{};
    listening.events = EPOLLIN;
    listening.data.u64 = 0;
    ok = _epollFd >= 0 && ::epoll_ctl(_epollFd, EPOLL_CTL_ADD, _listenFd, &listening) == 0;
  }
  if (!ok) {
    error = "cannot listen on " + bind + ":" + portText + ": " + std::strerror(errno);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  // With port 0 the system chooses the number, so it is known only after bind.
  getsockname(_listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  _port = PeerPort(bound);
  return true;
}

std::string PeerHost(const sockaddr_storage& address) {
  // Remains "?" for a family other than IPv4 and IPv6, so such peers share one name.
  char host[INET6_ADDRSTRLEN] = "?";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, host, sizeof host);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, host, sizeof host);
  }
  return host;
}

uint16_t PeerPort(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
  return 0;
}

}  // namespace lurk
