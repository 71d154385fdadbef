#pragma once
// A blocking line-at-a-time TCP connection on loopback for the service and client tests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lurk {

class LineClient {
 public:
  // `from` binds the client to another loopback address first (127.0.0.2, ...), so tests of
  // per-address limits can stand for several machines.
  explicit LineClient(uint16_t port, const char* from = nullptr) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &local.sin_addr);
      if (::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  // Takes over a socket that is already connected (an accepted one, say).
  static std::unique_ptr<LineClient> FromSocket(int fd) {
    std::unique_ptr<LineClient> client(new LineClient());
    client->_fd = fd;
    client->_connected = true;
    return client;
  }
  ~LineClient() { ::close(_fd); }
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  bool connected() const { return _connected; }
  int fd() const { return _fd; }

  bool Send(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t sent = ::send(_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<size_t>(sent);
    }
    return true;
  }

  // The next line without its "\n"; empty when none comes within the time or the peer closed.
  std::optional<std::string> ReadLine(int timeoutMs = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      size_t end = _buffer.find('\n');
      if (end != std::string::npos) {
        std::string line = _buffer.substr(0, end);
        _buffer.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd{_fd, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[65536];
      ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
      if (got <= 0) return std::nullopt;
      _buffer.append(chunk, static_cast<size_t>(got));
    }
  }

  // True when the peer closes the connection within the time (what it sent first is skipped).
  bool ClosedByPeer(int timeoutMs = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd fd{_fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[4096];
      ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
      if (got <= 0) return true;
    }
  }

 private:
  LineClient() = default;
  int _fd = -1;
  bool _connected = false;
  std::string _buffer;
};

}  // namespace lurk
