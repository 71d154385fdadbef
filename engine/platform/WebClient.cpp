/*
 * Runs each web request on its own thread and hands the answers back through Pump. Get creates a
 * job shared by the request handle, the worker list and the thread; RunJob fills in its response
 * under the job's mutex, and Pump collects what is finished or overdue, joins ended threads and
 * then runs the callbacks on its caller's thread. Callbacks run only there, so without regular
 * Pump calls nothing is delivered. The worker list has no lock, so Get, Pump and the destructor
 * must not overlap on different threads. When a tape is playing, no thread starts and Pump takes
 * the answers from it.
 */
#include "engine/platform/WebClient.h"

#include <httplib.h>

#include "engine/platform/WebJob.h"
#include "engine/platform/WebTape.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Built from the parsed parts: httplib's own address reading does not take every IPv6 form.
std::unique_ptr<httplib::ClientImpl> MakeClient(const Url& url) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
  if (url.scheme == "https") return std::make_unique<httplib::SSLClient>(url.host, url.port);
#endif
  return std::make_unique<httplib::ClientImpl>(url.host, url.port);
}

void RunJob(const std::shared_ptr<WebJob>& job) {
  Clock::time_point start = Clock::now();
  std::unique_ptr<httplib::ClientImpl> client = MakeClient(job->url);
  client->set_connection_timeout(job->timeout);
  client->set_read_timeout(job->timeout);
  client->set_write_timeout(job->timeout);
  // A redirect comes back as an ordinary answer with its own status, so no address is contacted
  // that did not go through ParseUrl.
  client->set_follow_location(false);
  {
    std::lock_guard<std::mutex> lock(job->mutex);
    // Covers a cancel that came before there was a stop function to call. finished is still set,
    // because Pump removes only finished jobs.
    if (job->cancelled) {
      job->finished = true;
      return;
    }
    // Refers to the client on this thread's stack, so it must be cleared before RunJob returns.
    job->stop = [&client] { client->stop(); };
  }

  std::string body;
  bool tooLarge = false;
  httplib::Result result = client->Get(
      job->url.target,
      [&](const char* data, std::size_t length) {
        // A body of exactly the limit is accepted. Returning false aborts the transfer, so no more
        // than the limit is ever held in memory.
        if (body.size() + length > WebClient::MAX_BODY_BYTES) {
          tooLarge = true;
          return false;
        }
        body.append(data, length);
        return true;
      },
      [&](std::uint64_t, std::uint64_t) { return !job->cancelled; });

  WebResponse response;
  response.seconds = SecondsSince(start);
  // Tested first because the aborted transfer also leaves an error in result, which would hide the
  // real cause.
  if (tooLarge) {
    response.error = "the answer is larger than " + std::to_string(WebClient::MAX_BODY_BYTES) +
                     " bytes";
  } else if (result) {
    response.status = result->status;
    response.body = std::move(body);
  } else if (response.seconds >= std::chrono::duration<double>(job->timeout).count()) {
    response.error = "timed out";  // the transport's own time-out, the same limit
  } else {
    response.error = httplib::to_string(result.error());
  }
  // Clearing stop and setting finished under one lock means that Pump, which calls stop while
  // holding it, cannot reach a client that is already gone.
  std::lock_guard<std::mutex> lock(job->mutex);
  job->stop = nullptr;
  job->response = std::move(response);
  job->finished = true;
}

}  // namespace

WebClient::~WebClient() {
  // Every job is cancelled before the first join, so the transfers wind down together rather than
  // one after another. Callbacks still waiting are not run.
  for (Worker& worker : _workers) worker.job->Cancel();
  for (Worker& worker : _workers) {
    if (worker.thread.joinable()) worker.thread.join();
  }
}

WebRequest WebClient::Get(const std::string& url, std::function<void(const WebResponse&)> onDone,
                          std::chrono::milliseconds timeout) {
  auto job = std::make_shared<WebJob>();
  job->onDone = std::move(onDone);
  job->timeout = timeout;
  job->deadline = Clock::now() + timeout;
  WebTape& tape = WebTape::Current();
  // Asked for before the address is checked, so that refused addresses use the tape too. Playing
  // returns before ParseUrl and would otherwise make fewer requests to the tape than recording
  // did.
  if (tape.mode() != WebTape::Mode::Off) job->tapeRequest = tape.NextRequest();
  if (tape.mode() == WebTape::Mode::Play) {
    job->taped = true;
    _workers.push_back({job, std::thread()});
    return WebRequest(job);
  }
  std::optional<Url> parsed = ParseUrl(url);
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
  if (parsed && parsed->scheme == "https") {
    job->response.error = "https is not available in this build: " + url;
    job->finished = true;
    _workers.push_back({job, std::thread()});
    return WebRequest(job);
  }
#endif
  if (!parsed) {
    // Failures known at once also wait for the next Pump, so the callback never runs inside Get.
    job->response.error = "not an http or https address: " + url;
    job->finished = true;
    _workers.push_back({job, std::thread()});
    return WebRequest(job);
  }
  job->url = *parsed;
  // The thread gets its own shared pointer, which keeps the job alive while it runs. Its fields
  // are filled before the start, so they need no lock here.
  _workers.push_back({job, std::thread(RunJob, job)});
  return WebRequest(job);
}

// Works in three passes: collect under each job's lock, remove ended workers, then call back with
// no lock held.
void WebClient::Pump() {
  struct Delivery {
    std::shared_ptr<WebJob> job;
    WebResponse response;
  };
  std::vector<Delivery> deliveries;
  Clock::time_point now = Clock::now();
  for (Worker& worker : _workers) {
    WebJob& job = *worker.job;
    std::lock_guard<std::mutex> lock(job.mutex);
    if (job.delivered) continue;
    if (job.taped) {
      const WebResponse* answer = WebTape::Current().AnswerDue(job.tapeRequest);
      if (!answer) continue;
      // Copied, so the tape keeps its answer.
      job.response = *answer;
      job.finished = true;
    }
    if (job.finished) {
      deliveries.push_back({worker.job, std::move(job.response)});
    } else if (now >= job.deadline) {
      // The deadline covers the whole request, while the client's time-outs limit single connects,
      // reads and writes; a server that trickles bytes could stay within those for much longer.
      WebResponse timedOut;
      timedOut.error = "timed out";
      timedOut.seconds = std::chrono::duration<double>(job.timeout).count();
      deliveries.push_back({worker.job, std::move(timedOut)});
      job.cancelled = true;
      // stop is empty if the worker has not registered it yet; it then sees cancelled and ends by
      // itself.
      if (job.stop) job.stop();
    } else {
      continue;
    }
    // Set for timed-out jobs too, so the worker's late result is dropped instead of delivered a
    // second time.
    job.delivered = true;
  }

  // Finished workers are joined; those aborted on time-out go once their transfer unwinds.
  for (auto it = _workers.begin(); it != _workers.end();) {
    bool done;
    {
      std::lock_guard<std::mutex> lock(it->job->mutex);
      // Both flags are needed: a timed-out job is delivered while its thread may still be busy,
      // and joining it now would block the caller.
      done = it->job->finished && it->job->delivered;
    }
    if (done) {
      if (it->thread.joinable()) it->thread.join();
      it = _workers.erase(it);
    } else {
      ++it;
    }
  }

  // Last, so that a callback may start new requests. Each callback is taken only now: an
  // earlier callback in this loop may have cancelled a later request.
  for (Delivery& delivery : deliveries) {
    WebJob::Callback callback;
    {
      // Held only while the callback is taken, so the callback itself may use the job without a
      // deadlock.
      std::lock_guard<std::mutex> lock(delivery.job->mutex);
      callback = std::move(delivery.job->onDone);
      delivery.job->onDone = nullptr;
    }
    WebTape::Current().Note(delivery.job->tapeRequest, delivery.response);
    if (callback) callback(delivery.response);
  }
}

}  // namespace lurk
