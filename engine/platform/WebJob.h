#pragma once
// One request shared between the worker thread that runs it and the main thread that hands
// its answer out. Internal to the web client.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/platform/Url.h"
#include "engine/platform/WebResponse.h"

namespace lurk {

struct WebJob {
  using Callback = std::function<void(const WebResponse&)>;

  Url url;
  std::chrono::milliseconds timeout{0};
  std::chrono::steady_clock::time_point deadline;
  std::atomic<bool> cancelled{false};
  // The request's number on the web tape, and whether the tape answers it (a replayed run).
  std::uint64_t tapeRequest = 0;
  bool taped = false;

  std::mutex mutex;  // guards everything below
  Callback onDone;
  std::function<void()> stop;  // aborts the transfer while the worker runs it
  bool finished = false;       // the worker has filled `response`
  bool delivered = false;      // the answer went out (or never will)
  WebResponse response;

  // The answer is dropped; a transfer under way is aborted.
  void Cancel() {
    std::lock_guard<std::mutex> lock(mutex);
    cancelled = true;
    delivered = true;
    onDone = nullptr;
    if (stop) stop();
  }
};

}  // namespace lurk
