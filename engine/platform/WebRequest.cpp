#include "engine/platform/WebRequest.h"

#include "engine/platform/WebJob.h"

namespace lurk {

WebRequest::~WebRequest() { Cancel(); }

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  if (this != &other) {
    Cancel();
    _job = std::move(other._job);
  }
  return *this;
}

bool WebRequest::pending() const {
  if (!_job) return false;
  std::lock_guard<std::mutex> lock(_job->mutex);
  return !_job->delivered;
}

void WebRequest::Cancel() {
  if (!_job) return;
  _job->Cancel();
  _job.reset();
}

}  // namespace lurk
