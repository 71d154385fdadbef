#pragma once
// The status service over HTTP/1.1:
//   GET /status   the status record, read from a JSON file (checked when read; a changed file
//                 is read again, and a broken one is reported and the last good one kept)
//   GET /health   "ok"
//   GET /address  the caller's address as seen from here, the public-address echo
//   GET /metrics  the numbers of this service and of those `metrics` adds, in the
//                 Prometheus text format
// HEAD works on each. One thread, epoll; requests carry no body, ranges are not served (the
// whole record always comes back), and every cost a client can cause is bounded below.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lurk {

struct StatusLimits {
  size_t maxConnections = 1024;
  size_t maxConnectionsPerAddress = 16;
  size_t maxHeadBytes = 8192;  // request line and header lines together
  size_t maxHeaders = 64;
  double readSeconds = 5;  // for a whole request head, from the connection or the last answer
  int maxRequestsPerConnection = 100;
  size_t maxRecordBytes = 64 * 1024;
  // A file rewritten with the same size and time is still noticed within this long.
  double recheckSeconds = 1;
};

struct StatusOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 7482;
  // Empty: no record (/status is not found), for a node that serves only its /metrics.
  std::string statusFile = "content/services/status.json";
  StatusLimits limits;
  // More of /metrics: the other services of the process. Called on the status thread; must be
  // safe to call while they run.
  std::function<std::string()> metrics;
};

class StatusServer {
 public:
  explicit StatusServer(StatusOptions options);
  ~StatusServer();
  StatusServer(const StatusServer&) = delete;
  StatusServer& operator=(const StatusServer&) = delete;

  // Reads and checks the status file, then binds.
  bool Start(std::string& error);
  // Serves until `stop` is set (checked at least every 100 ms).
  void Run(const std::atomic<bool>& stop);
  uint16_t Port() const { return _port; }

 private:
  struct State;
  StatusOptions _options;
  std::unique_ptr<State> _state;
  uint16_t _port = 0;
};

}  // namespace lurk
