#pragma once
// Plain HTTP GETs that never block the frame: each request runs on a worker thread, and its
// answer is handed to the callback on the thread that calls Pump, once per frame from the main
// loop. Callbacks therefore run on the main thread, between frames' work, never inside Get.
//
// Only http:// and https:// addresses are fetched; redirects are not followed. A request ends
// with an answer, an error, or "timed out" once its time-out has passed (checked at Pump, so
// it holds even against a server that trickles bytes). Destroying the client aborts what is
// under way and waits for its workers (a name lookup or connection attempt still running can
// hold that up to its time-out); callbacks are not called then.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/WebRequest.h"
#include "engine/platform/WebResponse.h"

namespace lurk {

class WebClient {
 public:
  static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{10000};
  // A larger answer is refused: everything the game fetches is a few kilobytes.
  static constexpr std::size_t MAX_BODY_BYTES = 4 * 1024 * 1024;

  WebClient() = default;
  ~WebClient();
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a GET. A malformed or unsupported address fails with an error at the next Pump.
  WebRequest Get(const std::string& url, std::function<void(const WebResponse&)> onDone,
                 std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

  // Hands out the answers that arrived and the time-outs that passed.
  void Pump();

  // Requests whose worker still runs or whose answer is not handed out yet.
  std::size_t activeCount() const { return _workers.size(); }

 private:
  struct Worker {
    std::shared_ptr<WebJob> job;
    std::thread thread;
  };

  std::vector<Worker> _workers;
};

}  // namespace lurk
