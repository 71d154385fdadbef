/*
 * Answers a fixed set of GET and HEAD paths on one thread, with non-blocking sockets and epoll.
 * Start loads the record and opens the listener, and has to succeed before Run, whose rounds wait
 * for events, hand them to State and end with a sweep. A request goes through Read, Serve and
 * Answer into an output buffer, then Flush sends it and returns to Serve when whole requests are
 * still waiting. Closing takes two steps: Close marks a connection and Sweep frees it, so
 * references held further up the call chain stay valid. State has no locks and belongs to the
 * thread in Run.
 */
#include "services/status/StatusServer.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/wire/NetAddress.h"
#include "engine/wire/ServerInfo.h"
#include "services/Metrics.h"
#include "services/ServiceLog.h"
#include "services/TcpListener.h"
#include "services/status/HttpHead.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* SERVICE = "status";
// The longest wait in epoll, and so about the longest a quiet server takes to notice `stop` or a
// passed deadline.
constexpr int WAIT_MS = 100;
constexpr int HTTP_LISTEN_BACKLOG = 1024;
constexpr int HTTP_EPOLL_BATCH = 256;
constexpr size_t HTTP_READ_CHUNK = 8192;
// Checked before an answer is added, so the buffer can pass it by one answer: with a 64 KB record,
// four /status answers go over 262144 bytes and the fifth request waits.
constexpr size_t HTTP_OUTPUT_CAP = 256 * 1024;
// A path's position is its index in `requests`. A path added here needs its own branch in Serve
// too, or it is counted but answered with 404.
constexpr const char* STATUS_PATHS[] = {"/status", "/health", "/address", "/metrics"};

// Compared as a whole to notice a change. A missing file has the default stamp, and `exists` tells
// it from an empty one, so appearing and vanishing count as changes.
struct FileStamp {
  bool exists = false;
  int64_t modified = 0;
  int64_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
          static_cast<int64_t>(info.st_size)};
}

bool ReadFileText(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  // One byte more than allowed is asked for, so a file that is too large shows itself without
  // being read whole: with a limit of 65536, getting 65537 bytes means refusal.
  text.assign(maxBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(file.gcount()));
  if (text.size() > maxBytes) {
    error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  return true;
}

// Checks a file's text as a status record.
bool CheckRecord(const std::string& path, const std::string& text, std::string& error) {
  ServerInfo info;
  std::string problem;
  if (!ServerInfo::CreateFromJSON(text, info, problem)) {
    error = path + ": " + problem;
    return false;
  }
  // A relay entry without a usable port is only logged; the record still passes.
  for (const std::string& server : info.servers) {
    if (!ParseHostPort(server)) ServiceLog(SERVICE, path + ": relay entry \"" + server + "\" has no usable port");
  }
  return true;
}

struct HttpConnection {
  int fd = -1;
  uint64_t id = 0;
  std::string address;
  std::string input;
  std::string output;
  // How much of `output` the kernel has taken. Flush resets both together once everything is sent.
  size_t outputSent = 0;
  bool closeAfterAnswer = false;
  bool closed = false;
  bool registered = false;
  uint32_t interest = 0;
  int served = 0;
  // Set on accept and after each answered request, not when bytes arrive, so sending a head byte
  // by byte wins no time.
  Clock::time_point deadline;
};

}  // namespace

struct StatusServer::State {
  explicit State(const StatusOptions& o) : options(o), limits(o.limits) {}

  // Both refer into StatusServer::_options, which is declared before _state and therefore outlives
  // this object.
  const StatusOptions& options;
  const StatusLimits& limits;
  TcpListener listener;
  // Starts at 1 because Run takes event id 0 for the listener.
  uint64_t nextId = 1;
  std::unordered_map<uint64_t, std::unique_ptr<HttpConnection>> connections;
  std::unordered_map<std::string, size_t> perAddress;
  ServiceLogLimiter refusals;

  // For /metrics: requests by path (as in PATHS, the last one any other) and answers other
  // than 200 by status code.
  std::array<uint64_t, std::size(STATUS_PATHS) + 1> requests{};
  std::map<int, uint64_t> refusedByCode;

  std::string record;
  std::string refusedText;  // the last broken text, so it is reported once
  FileStamp stamp;
  Clock::time_point checked;

  ~State() {
    for (auto& [id, connection] : connections) ::close(connection->fd);
  }

  Clock::duration Duration(double seconds) const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

  // The record to serve: the file is read again when its stamp changed or, since a rewrite
  // can keep both size and time, when the last look is older than recheckSeconds.
  const std::string& Record() {
    const std::string& path = options.statusFile;
    // The stamp is taken before the read, so a write landing between the two shows up as a
    // different stamp on the next call and the file is read again.
    FileStamp now = StampOf(path);
    if (now == stamp && Clock::now() - checked < Duration(limits.recheckSeconds)) return record;
    stamp = now;
    checked = Clock::now();
    std::string text, problem;
    if (!ReadFileText(path, limits.maxRecordBytes, text, problem)) {
      // refusedText holds the message after a failed read and the file's text after a failed
      // check; the same one coming again is not logged twice.
      if (refusedText != problem) refusals.Log(SERVICE, problem + "; still serving the last good record");
      refusedText = problem;
      return record;
    }
    if (text == record || text == refusedText) return record;
    if (!CheckRecord(path, text, problem)) {
      refusals.Log(SERVICE, problem + "; still serving the last good record");
      refusedText = std::move(text);
      return record;
    }
    record = std::move(text);
    refusedText.clear();
    ServiceLog(SERVICE, path + ": read again after a change");
    return record;
  }

  std::string Metrics() const {
    MetricsWriter out;
    out.Family("lurk_status_connections", "gauge", "Open status service connections.");
    out.Sample("lurk_status_connections", static_cast<double>(connections.size()));
    out.Family("lurk_status_requests_total", "counter", "Status service requests by path.");
    for (size_t i = 0; i < requests.size(); ++i) {
      std::string path = i < std::size(STATUS_PATHS) ? STATUS_PATHS[i] : "other";
      out.Sample("lurk_status_requests_total", static_cast<double>(requests[i]), "path=\"" + path + "\"");
    }
    out.Family("lurk_status_refusals_total", "counter", "Status service answers other than 200, by code.");
    for (const auto& [code, count] : refusedByCode) {
      out.Sample("lurk_status_refusals_total", static_cast<double>(count), "code=\"" + std::to_string(code) + "\"");
    }
    return out.Text() + (options.metrics ? options.metrics() : std::string());
  }

  void Accept() {
    for (int i = 0; i < HTTP_EPOLL_BATCH; ++i) {
      sockaddr_storage address{};
      socklen_t length = sizeof address;
      int fd = ::accept4(listener.ListenFd(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      std::string host = PeerHost(address);
      // The lookup creates a zero entry for a new address, which a refusal below removes again.
      // With the default limit of 16, an address's seventeenth open connection is refused.
      size_t& fromThere = perAddress[host];
      if (connections.size() >= limits.maxConnections || fromThere >= limits.maxConnectionsPerAddress) {
        if (fromThere == 0) perAddress.erase(host);
        static const std::string BUSY =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(fd, BUSY.data(), BUSY.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        refusals.Log(SERVICE, "refused a connection from " + host + ": too many connections");
        continue;
      }
      ++fromThere;
      auto connection = std::make_unique<HttpConnection>();
      connection->fd = fd;
      connection->id = nextId++;
      connection->address = host;
      connection->deadline = Clock::now() + Duration(limits.readSeconds);
      HttpConnection& added = *connection;
      connections.emplace(added.id, std::move(connection));
      UpdateInterest(added);
    }
  }

  // Makes one recv per event. Bytes beyond the chunk stay in the socket, and epoll,
  // level-triggered here, reports them again.
  void Read(HttpConnection& c) {
    char chunk[HTTP_READ_CHUNK];
    ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      Close(c);
      return;
    }
    if (got < 0) return;
    c.input.append(chunk, static_cast<size_t>(got));
    Serve(c);
  }

  // Only appends; Flush does the sending. closeAfterAnswer must have its final value before this
  // call, since the Connection header is written from it. A HEAD answer still states the length of
  // the body it leaves out.
  void Answer(HttpConnection& c, int status, const char* reason, const std::string& type,
              const std::string& body, bool headOnly) {
    if (status != 200) ++refusedByCode[status];
    c.output += "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
    if (!type.empty()) c.output += "Content-Type: " + type + "\r\n";
    if (status == 405) c.output += "Allow: GET, HEAD\r\n";
    c.output += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    c.output += c.closeAfterAnswer ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    if (!headOnly) c.output += body;
  }

  // Ends the connection with the answer, so nothing after the refused request is taken for a new
  // one; the bytes of an unread body would otherwise be parsed as the next head.
  void Refuse(HttpConnection& c, int status, const char* reason, const std::string& why) {
    c.closeAfterAnswer = true;
    Answer(c, status, reason, "text/plain", std::string(reason) + "\n", false);
    refusals.Log(SERVICE, "refused a request from " + c.address + ": " + why);
  }

  // Answers the whole requests in the input, one after another, until the answers waiting
  // to be taken pass HTTP_OUTPUT_CAP; the rest are served once those are sent.
  void Serve(HttpConnection& c) {
    while (!c.closeAfterAnswer && c.output.size() - c.outputSent < HTTP_OUTPUT_CAP) {
      size_t length = HttpHeadLength(c.input);
      if (length == 0) {
        if (c.input.size() > limits.maxHeadBytes) Refuse(c, 431, "Request Header Fields Too Large", "a head too long");
        break;
      }
      if (length > limits.maxHeadBytes) {
        Refuse(c, 431, "Request Header Fields Too Large", "a head too long");
        break;
      }
      HttpHead head;
      std::string error;
      bool tooLarge = false;
      bool parsed = ParseHttpHead(std::string_view(c.input).substr(0, length), limits.maxHeaders, head, error, tooLarge);
      c.input.erase(0, length);
      if (!parsed) {
        tooLarge ? Refuse(c, 431, "Request Header Fields Too Large", error) : Refuse(c, 400, "Bad Request", error);
        break;
      }
      bool headOnly = head.method == "HEAD";
      const auto* path = std::find(std::begin(STATUS_PATHS), std::end(STATUS_PATHS), head.path);
      // For an unknown path find returns the end, whose index 4 is the counter for all others.
      // Requests refused below count too; heads that fail to parse do not get this far.
      ++requests[static_cast<size_t>(path - std::begin(STATUS_PATHS))];
      // With a limit of 100, the hundredth answer carries `Connection: close`.
      c.closeAfterAnswer = !head.keepAlive || ++c.served >= limits.maxRequestsPerConnection;
      if (head.hasBody) {
        Refuse(c, 413, "Content Too Large", "a request with a body");
      } else if (head.method != "GET" && !headOnly) {
        c.closeAfterAnswer = true;
        Answer(c, 405, "Method Not Allowed", "text/plain", "Method Not Allowed\n", false);
      } else if (head.path == "/status" && !options.statusFile.empty()) {
        Answer(c, 200, "OK", "application/json", Record(), headOnly);
      } else if (head.path == "/health") {
        Answer(c, 200, "OK", "text/plain", "ok\n", headOnly);
      } else if (head.path == "/address") {
        Answer(c, 200, "OK", "text/plain", c.address + "\n", headOnly);
      } else if (head.path == "/metrics") {
        Answer(c, 200, "OK", "text/plain; version=0.0.4", Metrics(), headOnly);
      } else {
        Answer(c, 404, "Not Found", "text/plain", "Not Found\n", headOnly);
      }
      c.deadline = Clock::now() + Duration(limits.readSeconds);
    }
    if (c.closeAfterAnswer) c.input.clear();
    Flush(c);
  }

  void Flush(HttpConnection& c) {
    while (c.outputSent < c.output.size()) {
      ssize_t sent = ::send(c.fd, c.output.data() + c.outputSent, c.output.size() - c.outputSent, MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (sent < 0) return Close(c);
      c.outputSent += static_cast<size_t>(sent);
    }
    if (c.outputSent == c.output.size()) {
      // Swapping with a temporary gives the memory back, which clear() need not do, so idle
      // connections do not keep the space of old answers.
      std::string().swap(c.output);
      c.outputSent = 0;
      if (c.closeAfterAnswer) return Close(c);
      // epoll does not report bytes already moved into c.input, so requests held back at the cap
      // have to be picked up here. Asking for a whole head keeps the two methods from calling each
      // other without progress.
      if (HttpHeadLength(c.input) > 0) return Serve(c);  // requests held back meanwhile
    }
    UpdateInterest(c);
  }

  void UpdateInterest(HttpConnection& c) {
    if (c.closed) return;
    // Either reading or writing is watched, not both: while an answer waits, no new requests are
    // read, and a client that does not take its answers is held back by its own full socket.
    uint32_t wanted = c.output.empty() ? uint32_t(EPOLLIN) : uint32_t(EPOLLOUT);
    if (c.registered && wanted == c.interest) return;
    epoll_event event{};
    event.events = wanted;
    event.data.u64 = c.id;
    if (::epoll_ctl(listener.EpollFd(), c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &event) != 0) return Close(c);
    c.registered = true;
    c.interest = wanted;
  }

  // The descriptor stays open until Sweep, so its number cannot go to a connection accepted in the
  // same round. The `closed` check keeps perAddress from being counted down twice.
  void Close(HttpConnection& c) {
    if (c.closed) return;
    c.closed = true;
    auto use = perAddress.find(c.address);
    if (use != perAddress.end() && --use->second == 0) perAddress.erase(use);
    ::epoll_ctl(listener.EpollFd(), EPOLL_CTL_DEL, c.fd, nullptr);
  }

  // Slow senders and idle keep-alive connections go when their time for a head is over,
  // and those that do not take their answers when the same time has passed.
  void Sweep() {
    Clock::time_point now = Clock::now();
    for (auto it = connections.begin(); it != connections.end();) {
      HttpConnection& c = *it->second;
      if (!c.closed && now > c.deadline) Close(c);
      if (c.closed) {
        ::close(c.fd);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
};

StatusServer::StatusServer(StatusOptions options)
    : _options(std::move(options)), _state(std::make_unique<State>(_options)) {}

// Defined here because unique_ptr needs the complete State to delete it.
StatusServer::~StatusServer() = default;

bool StatusServer::Start(std::string& error) {
  State& state = *_state;
  const std::string& path = _options.statusFile;
  // Stamp before read, as in Record. There is no last good record yet, so a broken file fails the
  // start.
  state.stamp = StampOf(path);
  state.checked = Clock::now();
  if (!path.empty() && (!ReadFileText(path, _options.limits.maxRecordBytes, state.record, error) ||
                        !CheckRecord(path, state.record, error))) {
    error = "status: " + error;
    return false;
  }
  if (!state.listener.Open(_options.bind, _options.port, HTTP_LISTEN_BACKLOG, error)) {
    error = "status: " + error;
    return false;
  }
  _port = state.listener.Port();
  ServiceLog(SERVICE, "listening on HTTP " + _options.bind + ":" + std::to_string(_port) +
                          (path.empty() ? ", metrics only" : ", record " + path));
  return true;
}

void StatusServer::Run(const std::atomic<bool>& stop) {
  State& state = *_state;
  std::vector<epoll_event> events(HTTP_EPOLL_BATCH);
  while (!stop) {
    int ready = ::epoll_wait(state.listener.EpollFd(), events.data(), static_cast<int>(events.size()), WAIT_MS);
    if (ready < 0 && errno != EINTR) {
      ServiceLog(SERVICE, std::string("epoll failed: ") + std::strerror(errno));
      return;
    }
    for (int i = 0; i < ready; ++i) {
      uint64_t id = events[i].data.u64;
      if (id == 0) {
        state.Accept();
        continue;
      }
      auto it = state.connections.find(id);
      if (it == state.connections.end() || it->second->closed) continue;
      HttpConnection& c = *it->second;
      if (events[i].events & EPOLLOUT) state.Flush(c);
      // EPOLLHUP and EPOLLERR arrive even when only EPOLLOUT was asked for; recv in Read then
      // finds the end or the error. Flush may already have closed the connection, hence the check.
      if (!c.closed && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) state.Read(c);
    }
    state.Sweep();
  }
}

}  // namespace lurk
