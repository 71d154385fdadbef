#pragma once
// The requester's hold on a web request started by WebClient::Get. Letting it go (destroying
// or reassigning it) or calling Cancel drops the answer: the callback never runs, so a
// component that owns the handle is never called back after it is gone.
#include <memory>

namespace lurk {

struct WebJob;

class WebRequest {
 public:
  WebRequest() = default;
  ~WebRequest();
  WebRequest(WebRequest&& other) noexcept = default;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // The answer is still to come.
  bool pending() const;
  void Cancel();

 private:
  friend class WebClient;
  explicit WebRequest(std::shared_ptr<WebJob> job) : _job(std::move(job)) {}

  std::shared_ptr<WebJob> _job;
};

}  // namespace lurk
