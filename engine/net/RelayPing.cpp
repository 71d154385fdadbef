/*
 * Measures the round trip to a relay by sending one UDP echo request with a random token and
 * timing the matching reply. Start resolves, sends and records the relay's address; Poll then
 * drains the socket until a reply fits or the time runs out, and closes it either way.
 */
#include "engine/net/RelayPing.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/wire/RelayProtocol.h"

namespace lurk {

RelayPing::~RelayPing() { Close(); }

void RelayPing::Close() {
  if (_fd >= 0) close(_fd);
  _fd = -1;
}

bool RelayPing::Start(const std::string& host, uint16_t port, std::string& error, int timeoutMs) {
  Close();
  // Stays true until the request is out, so after a failed Start, Poll returns at once and never
  // reads a closed socket.
  _done = true;
  _answered = false;
  _replyMs = 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (port == 0 || host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    error = "cannot resolve relay " + host + ":" + std::to_string(port);
    return false;
  }
  sockaddr_in to = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  to.sin_port = htons(port);
  _fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (_fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  std::random_device random;
  for (uint8_t& b : _token) b = uint8_t(random());
  RelayMessage m;
  m.type = RelayMessageType::EchoRequest;
  m.body = _token;
  std::vector<uint8_t> out;
  EncodeRelayMessage(m, out);
  _sent = std::chrono::steady_clock::now();
  if (sendto(_fd, out.data(), out.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
    error = std::string("sendto: ") + std::strerror(errno);
    Close();
    return false;
  }
  _address = to.sin_addr.s_addr;
  _port = to.sin_port;
  _timeout = std::chrono::milliseconds(timeoutMs);
  _done = false;
  return true;
}

bool RelayPing::Poll() {
  if (_done) return true;
  // One byte over the limit, so an oversized datagram shows its excess length instead of being cut
  // to an allowed size.
  uint8_t buffer[RELAY_MAX_DATAGRAM + 1];
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n = recvfrom(_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) break;
    // Packets from other senders and replies with another token are skipped, and reading goes on.
    if (from.sin_addr.s_addr != _address || from.sin_port != _port) continue;
    auto m = DecodeRelayMessage(std::span<const uint8_t>(buffer, size_t(n)));
    if (!m || m->type != RelayMessageType::EchoReply || m->body.size() != sizeof _token ||
        std::memcmp(m->body.data(), _token, sizeof _token) != 0)
      continue;
    _replyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _sent).count();
    _answered = true;
    _done = true;
    Close();
    return true;
  }
  // Checked after the socket is drained: with a 2000 ms timeout, a reply already waiting at a
  // first Poll after 2100 ms still counts as answered.
  if (std::chrono::steady_clock::now() - _sent > _timeout) {
    _done = true;
    Close();
  }
  return _done;
}

}  // namespace lurk
