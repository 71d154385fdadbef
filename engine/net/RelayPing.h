#pragma once
// Times a round trip to one of our relays with its echo, without blocking: Start, then Poll
// once per frame until Done. A ping that times out or cannot be sent has no reply time.
#include <chrono>
#include <cstdint>
#include <string>

namespace lurk {

class RelayPing {
 public:
  RelayPing() = default;
  ~RelayPing();
  RelayPing(const RelayPing&) = delete;
  RelayPing& operator=(const RelayPing&) = delete;

  bool Start(const std::string& host, uint16_t port, std::string& error, int timeoutMs = 2000);
  // Reads the answer if it came; true once done (answered or timed out).
  bool Poll();
  bool Done() const { return _done; }
  bool Answered() const { return _answered; }
  double ReplyMs() const { return _replyMs; }

 private:
  void Close();
  int _fd = -1;
  uint32_t _address = 0;  // network order
  uint16_t _port = 0;     // network order
  uint8_t _token[8] = {};
  std::chrono::steady_clock::time_point _sent;
  std::chrono::milliseconds _timeout{2000};
  bool _done = true;
  bool _answered = false;
  double _replyMs = 0;
};

}  // namespace lurk
