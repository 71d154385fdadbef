#pragma once
// The status service over HTTP:
//   GET /status   the status record, read from a JSON file (checked when read; a changed file
//                 is read again, and a broken one is reported and the last good one kept)
//   GET /health   "ok"
//   GET /address  the caller's address as seen from here, the public-address echo
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace lurk {

struct StatusOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 7482;
  std::string statusFile = "content/services/status.json";
};

class StatusServer {
 public:
  explicit StatusServer(StatusOptions options);
  ~StatusServer();
  StatusServer(const StatusServer&) = delete;
  StatusServer& operator=(const StatusServer&) = delete;

  // Reads and checks the status file, then binds.
  bool Start(std::string& error);
  // Serves until `stop` is set.
  void Run(const std::atomic<bool>& stop);
  uint16_t Port() const { return _port; }

 private:
  struct State;
  StatusOptions _options;
  std::unique_ptr<State> _state;
  uint16_t _port = 0;
};

}  // namespace lurk
