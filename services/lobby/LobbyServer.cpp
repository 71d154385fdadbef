/*
 * Serves the lobby's line protocol over TCP from one epoll loop, with matches kept in a store.
 * Start must succeed before Run. Accept registers a socket, Read appends its bytes to the
 * connection's input, ServeLines cuts that into lines, Answer and Serve turn each request into one
 * answer line, and Flush sends what has piled up. Connections with whole lines left over wait by
 * id in _waiting and get another turn in the next round. Close marks a connection and takes back
 * its counts and records; its socket and entry outlive the call, so references held further up the
 * stack stay valid.
 */
#include "services/lobby/LobbyServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "engine/wire/LobbyRequest.h"
#include "engine/wire/LobbyResponse.h"
#include "services/Metrics.h"
#include "services/ServiceLog.h"
#include "services/TcpListener.h"
#include "services/lobby/MatchFilter.h"
#include "services/lobby/MemoryMatchStore.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* SERVICE = "lobby";
// The longest sleep in epoll_wait, and so about the longest that a quiet loop takes to notice the
// stop flag.
constexpr int POLL_MS = 100;
constexpr auto HOUSEKEEPING_PERIOD = std::chrono::milliseconds(250);
constexpr auto REPORT_PERIOD = std::chrono::seconds(60);
constexpr auto RECORD_COUNT_PERIOD = std::chrono::seconds(1);  // for the metrics
constexpr size_t READ_CHUNK = 16 * 1024;
constexpr int LOGGED_REFUSALS_PER_CONNECTION = 3;
constexpr int LISTEN_BACKLOG = 1024;
constexpr int EPOLL_BATCH = 256;
constexpr int ACCEPTS_PER_TURN = 256;  // then the open connections get their turn
// Room beyond the allowed connections for the listener, epoll and whatever else the process has
// open. A connection over the limit needs a descriptor too, as it is accepted before it is told
// why it is refused.
constexpr size_t SPARE_DESCRIPTORS = 64;
// A buffer grown past this by a burst is given back once the burst is over.
constexpr size_t KEPT_BUFFER_BYTES = 64 * 1024;

// The process may start with a descriptor limit far below the connections it is to serve.
void RaiseDescriptorLimit(size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  // Only the soft limit moves, and no further than the hard one, which an unprivileged process may
  // not raise. With 10064 wanted and a hard limit of 4096 it becomes 4096, and the shortfall is
  // logged.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min<rlim_t>(wanted, limit.rlim_max);
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < wanted) {
    ServiceLog(SERVICE, "can open only " + std::to_string(limit.rlim_cur) + " descriptors; fewer connections than allowed fit");
  }
}

// A failed ioctl counts as nothing unread, and so does a socket whose only news is the end of the
// stream.
bool HasUnreadData(int fd) {
  int waiting = 0;
  return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

// The transaction id at the start of a line that is too long to read whole, so the refusal
// still reaches the request that sent it.
std::string LeadingTransactionId(std::string_view text) {
  size_t bar = text.find('|');
  // The command before the first bar has one to three bytes; anything else is no request head, and
  // the refusal then goes out with an empty id.
  if (bar == std::string_view::npos || bar == 0 || bar > 3) return "";
  std::string_view id = text.substr(bar + 1, LOBBY_TRANSACTION_ID_LENGTH);
  // The id counts only if a bar follows it, as otherwise it may have been cut short. The size is
  // compared first so that the index stays inside the text: with the bar at 2, the byte looked at
  // is 3 plus the id's length.
  if (!IsLobbyTransactionId(id) || text.size() <= bar + 1 + id.size() ||
      text[bar + 1 + id.size()] != '|') {
    return "";
  }
  return std::string(id);
}

bool HasDuplicateKeys(const std::vector<LobbyEntry>& entries) {
  // Holds views of the keys instead of copies, which works because the entries stay untouched
  // while the set lives.
  std::set<std::string_view> keys;
  for (const LobbyEntry& entry : entries) {
    if (!keys.insert(entry.key).second) return true;
  }
  return false;
}

}  // namespace

// One client's socket, buffers and deadlines. It has no destructor that closes fd: the sweep in
// Run does that, or ~LobbyServer for those still in the map.
struct LobbyServer::Connection {
  int fd = -1;
  // Also the epoll event's data and the owner written into match records. It must not be 0: Run
  // takes an event with id 0 for the listener, and Serve reports a record with owner 0 as another
  // node's.
  uint64_t id = 0;
  std::string peer;
  std::string address;  // the peer without its port: what the per-address limits count
  // Bytes received and not yet served. After a turn of ServeLines it begins at the first line
  // still to be served.
  std::string input;
  std::string output;
  size_t outputSent = 0;  // bytes at the front of `output` already sent
  // The line was already refused; its remaining bytes are dropped up to and including the next
  // newline.
  bool skippingLongLine = false;
  bool closed = false;
  // Set by any ended line, an empty keep-alive too, and lifts the first-line deadline.
  bool sawLine = false;
  bool unfinished = false;  // counted in its address's unfinished lines
  bool waiting = false;     // in _waiting
  bool registered = false;  // with epoll
  uint32_t interest = 0;    // epoll events asked for
  int refusalsLogged = 0;
  Clock::time_point accepted;
  Clock::time_point lastHeard;
  Clock::time_point lineStarted;  // first byte of the unfinished line
  Clock::time_point outputFullSince;

  size_t Pending() const { return output.size() - outputSent; }
};

namespace {

// The commands counted apart; every other decoded one counts as "other", a line that does
// not decode as "bad".
constexpr LobbyCommand COUNTED_COMMANDS[] = {LobbyCommand::GET_MATCH_LIST, LobbyCommand::CREATE_MATCH,
                                             LobbyCommand::DESTROY_MATCH};
// The order is tied to COUNTED_COMMANDS: its three commands come first, then "other" at index 3,
// which is where a search that finds nothing ends, then "bad" at BAD_COMMAND.
constexpr const char* COUNTED_COMMAND_NAMES[] = {"list", "create", "destroy", "other", "bad"};
constexpr size_t BAD_COMMAND = 4;
// Relies on STORE_UNAVAILABLE being the last LobbyRefusal. A value added after it would be ignored
// by CountRefusal and missing from the metrics.
constexpr size_t REFUSAL_KINDS = static_cast<size_t>(LobbyRefusal::STORE_UNAVAILABLE) + 1;

}  // namespace

// Atomic so that MetricsText can read the values while the loop changes them. Each is loaded on
// its own, so one metrics text is not a snapshot of a single moment.
struct LobbyServer::Counters {
  std::atomic<uint64_t> connections{0};
  std::atomic<uint64_t> records{0};
  std::atomic<bool> storeReachable{true};
  std::array<std::atomic<uint64_t>, std::size(COUNTED_COMMAND_NAMES)> requests{};
  std::array<std::atomic<uint64_t>, REFUSAL_KINDS> refusals{};
  LatencyHistogram store;
};

LobbyServer::LobbyServer(LobbyOptions options, std::unique_ptr<MatchStore> store)
    : _options(std::move(options)), _store(std::move(store)), _counters(std::make_unique<Counters>()) {
  // Without a store the records live in this process's memory.
  if (!_store) _store = std::make_unique<MemoryMatchStore>();
}

// Reads only the counters, never the store, so a slow or lost store does not hold it up. The
// record count is the one Housekeeping last fetched.
std::string LobbyServer::MetricsText() const {
  const Counters& c = *_counters;
  MetricsWriter out;
  out.Family("lurk_lobby_connections", "gauge", "Open lobby connections.");
  out.Sample("lurk_lobby_connections", static_cast<double>(c.connections.load()));
  out.Family("lurk_lobby_requests_total", "counter", "Lobby requests by command.");
  for (size_t i = 0; i < c.requests.size(); ++i) {
    out.Sample("lurk_lobby_requests_total", static_cast<double>(c.requests[i].load()),
               std::string("command=\"") + COUNTED_COMMAND_NAMES[i] + "\"");
  }
  out.Family("lurk_lobby_refusals_total", "counter", "Lobby refusals by reason.");
  for (size_t i = 0; i < REFUSAL_KINDS; ++i) {
    out.Sample("lurk_lobby_refusals_total", static_cast<double>(c.refusals[i].load()),
               std::string("reason=\"") + LobbyRefusalName(static_cast<LobbyRefusal>(i)) + "\"");
  }
  out.Family("lurk_lobby_records", "gauge", "Match records in the store (all nodes of a shared store).");
  out.Sample("lurk_lobby_records", static_cast<double>(c.records.load()));
  out.Family("lurk_lobby_store_reachable", "gauge", "1 while the record store answers, 0 during an outage.");
  out.Sample("lurk_lobby_store_reachable", c.storeReachable.load() ? 1 : 0);
  c.store.Write(out, "lurk_lobby_store_seconds", "Time the store took for one request.");
  return out.Text();
}

void LobbyServer::CountRefusal(LobbyRefusal refusal) {
  size_t kind = static_cast<size_t>(refusal);
  // Relaxed order is enough: the counters stand alone and no other data is published through them.
  if (kind < REFUSAL_KINDS) _counters->refusals[kind].fetch_add(1, std::memory_order_relaxed);
}

// Closes the sockets left in the map, among them those that Shutdown marked closed after the last
// sweep. Records are not removed here; Close does that.
LobbyServer::~LobbyServer() {
  for (auto& [id, connection] : _connections) ::close(connection->fd);
}

bool LobbyServer::Start(std::string& error) {
  if (!_listener.Open(_options.bind, _options.port, LISTEN_BACKLOG, error)) {
    error = "lobby: " + error;
    return false;
  }
  _port = _listener.Port();
  RaiseDescriptorLimit(_options.limits.maxConnections + SPARE_DESCRIPTORS);
  _nextReport = std::chrono::steady_clock::now() + REPORT_PERIOD;
  ServiceLog(SERVICE, "listening on TCP " + _options.bind + ":" + std::to_string(_port));
  return true;
}

void LobbyServer::Run(const std::atomic<bool>& stop) {
  std::vector<epoll_event> events(EPOLL_BATCH);
  std::vector<uint64_t> turn;
  // Already due, so the first round does the housekeeping and the record count does not wait.
  Clock::time_point nextHousekeeping = Clock::now();
  while (!stop) {
    // With lines left over from the last round it only polls and does not sleep, since no socket
    // event would announce bytes that are already in a connection's input.
    int ready = ::epoll_wait(_listener.EpollFd(), events.data(), static_cast<int>(events.size()),
                             _waiting.empty() ? POLL_MS : 0);
    // An interrupted wait is no failure: ready is then -1, the event loop below runs zero times,
    // and the rest of the round goes on.
    if (ready < 0 && errno != EINTR) {
      ServiceLog(SERVICE, std::string("epoll failed: ") + std::strerror(errno));
      break;
    }
    for (int i = 0; i < ready; ++i) {
      uint64_t id = events[i].data.u64;
      if (id == 0) {
        Accept();
        continue;
      }
      auto it = _connections.find(id);
      if (it == _connections.end()) continue;
      Connection& connection = *it->second;
      // Sending comes first because it may bring the pending output back under its limit, without
      // which Read would take nothing. It may also close the connection, hence the check before
      // Read.
      if (events[i].events & EPOLLOUT) Flush(connection);
      if (!connection.closed && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) Read(connection);
    }
    // Whole lines left over from a connection's last turn are served before it reads more.
    turn.swap(_waiting);
    _waiting.clear();
    for (uint64_t id : turn) {
      auto it = _connections.find(id);
      if (it == _connections.end()) continue;
      // Cleared before the lines are served, so that ServeLines or Flush can queue the connection
      // again for the next round.
      it->second->waiting = false;
      if (!it->second->closed) ServeLines(*it->second);
    }
    turn.clear();
    if (Clock::now() >= nextHousekeeping) {
      Housekeeping();
      nextHousekeeping = Clock::now() + HOUSEKEEPING_PERIOD;
    }
    // The one place where Run drops connections. It comes last, when no loop over the map and no
    // reference to a connection is active, and it also catches those that Housekeeping just
    // closed.
    for (auto it = _connections.begin(); it != _connections.end();) {
      if (!it->second->closed) {
        ++it;
        continue;
      }
      ::close(it->second->fd);
      it = _connections.erase(it);
    }
  }
  Shutdown();
}

// Lines already read are answered and the answers sent as far as the sockets take them; then
// every connection closes, which removes its records, so the store keeps none of a stopped node.
void LobbyServer::Shutdown() {
  std::vector<uint64_t> waiting;
  // Swapped out because ServeLines may push to _waiting while these ids are walked. Each
  // connection gets one more turn of at most linesPerTurn lines.
  waiting.swap(_waiting);
  for (uint64_t id : waiting) {
    auto it = _connections.find(id);
    if (it == _connections.end() || it->second->closed) continue;
    it->second->waiting = false;
    ServeLines(*it->second);
  }
  size_t open = 0;
  for (auto& [id, connection] : _connections) {
    if (connection->closed) continue;
    Flush(*connection);
    Close(*connection, "closed: the lobby is stopping");
    ++open;
  }
  ServiceLog(SERVICE, "stopped; " + std::to_string(open) + " connection(s) closed");
}

// Takes new connections until none is left or the turn is used up. The limits are checked after
// the accept, so a client over them gets a refusal line instead of silence.
void LobbyServer::Accept() {
  const LobbyLimits& limits = _options.limits;
  for (int accepted = 0; accepted < ACCEPTS_PER_TURN; ++accepted) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd = ::accept4(_listener.ListenFd(), reinterpret_cast<sockaddr*>(&address), &length,
                       SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        _refusalLog.Log(SERVICE, std::string("accept failed: ") + std::strerror(errno));
      }
      return;
    }
    std::string host = PeerHost(address);
    std::string peer = host + ":" + std::to_string(PeerPort(address));
    AddressUse& use = _addresses[host];
    std::string full;
    if (_connections.size() >= limits.maxConnections) {
      full = std::to_string(_connections.size()) + " connections already";
    } else if (use.connections >= limits.maxConnectionsPerAddress) {
      full = std::to_string(use.connections) + " connections from that address already";
    }
    if (!full.empty()) {
      // The lookup above created an entry for an address not seen before; without this, refused
      // addresses would pile up in the map.
      if (use.connections == 0) _addresses.erase(host);
      CountRefusal(LobbyRefusal::TOO_MANY_CONNECTIONS);
      // No request was read, so the id before the bar is empty. The line is tried once without
      // blocking, and the result is ignored because the socket closes next.
      std::string refusal = "|" + EncodeRefusal(LobbyRefusal::TOO_MANY_CONNECTIONS) + "\n";
      ::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      _refusalLog.Log(SERVICE, "refused connection from " + peer + ": " + full);
      continue;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->id = _nextConnectionId++;
    connection->peer = peer;
    connection->address = host;
    connection->accepted = connection->lastHeard = Clock::now();
    // Counted before UpdateInterest, which closes the connection if epoll refuses it; Close then
    // takes this count back.
    ++use.connections;
    UpdateInterest(*connection);
    _connectionLog.Log(SERVICE, "connection " + std::to_string(connection->id) + " from " + peer);
    // Stored even if UpdateInterest just closed it, because the sweep in Run is what closes the
    // descriptor.
    _connections.emplace(connection->id, std::move(connection));
    // Matches the decrement in Close. If that has already run, the unsigned counter wraps for a
    // moment and this brings it back to the right value.
    ++_counters->connections;
  }
}

void LobbyServer::Read(Connection& connection) {
  // Epoll reports hang-ups and errors even when no reading was asked for, and a Flush for the same
  // event may have just queued the connection, so the state is checked again here. Taking no bytes
  // keeps the input from growing while lines wait.
  if (connection.Pending() >= _options.limits.maxPendingOutputBytes || connection.waiting) {
    UpdateInterest(connection);
    return;
  }
  char chunk[READ_CHUNK];
  // One chunk per event, so a busy client cannot hold the loop. Epoll is level-triggered and
  // reports the rest in the next round.
  ssize_t got = ::recv(connection.fd, chunk, sizeof chunk, 0);
  if (got == 0) {
    Close(connection, "closed by the client");
    return;
  }
  if (got < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      Close(connection, std::string("read failed: ") + std::strerror(errno));
    }
    return;
  }
  connection.lastHeard = Clock::now();
  connection.input.append(chunk, static_cast<size_t>(got));
  ServeLines(connection);
}

// Serves whole lines from the input within the limits of one turn and keeps the rest. From
// "a\nb\nc" it serves two lines, with start going from 0 to 2 to 4, then erases 4 bytes and leaves
// "c" as an unfinished line.
void LobbyServer::ServeLines(Connection& connection) {
  const LobbyLimits& limits = _options.limits;
  size_t start = 0;
  int served = 0;
  bool more = false;
  while (!connection.closed) {
    size_t end = connection.input.find('\n', start);
    if (end == std::string::npos) break;
    // Checked only once a newline is found, so `more` means that a whole line is left. The output
    // limit is looked at before each line, so pending output can pass it by one answer.
    if (served == limits.linesPerTurn || connection.Pending() >= limits.maxPendingOutputBytes) {
      more = true;
      break;
    }
    connection.sawLine = true;
    if (connection.skippingLongLine) {
      connection.skippingLongLine = false;
    } else {
      HandleLine(connection, std::string_view(connection.input).substr(start, end - start));
      ++served;
    }
    start = end + 1;
  }
  if (connection.closed) return;
  connection.input.erase(0, start);
  if (!more) {
    if (connection.skippingLongLine) {
      connection.input.clear();
    } else if (connection.input.size() > limits.maxLineBytes) {
      // The refusal does not wait for the line's end, which may never come. It must precede the
      // clear, because it reads the transaction id from the same buffer. A line of exactly
      // maxLineBytes still passes.
      RefuseLongLine(connection, connection.input);
      connection.input.clear();
      connection.skippingLongLine = true;
    }
    if (connection.input.capacity() > KEPT_BUFFER_BYTES && connection.input.size() < KEPT_BUFFER_BYTES) {
      connection.input.shrink_to_fit();
    }
    bool unfinished = !connection.input.empty() || connection.skippingLongLine;
    if (unfinished && !connection.unfinished) connection.lineStarted = Clock::now();
    SetUnfinished(connection, unfinished);
    // SetUnfinished closes the connection if its address has too many unfinished lines.
    if (connection.closed) return;
  } else if (!connection.waiting && connection.Pending() < limits.maxPendingOutputBytes) {
    // Only for a turn that ended by line count. One stopped by full output is not queued, as the
    // loop would spin on it without progress; Flush queues it once there is room.
    connection.waiting = true;
    _waiting.push_back(connection.id);
  }
  // Needed even with nothing to send: Flush ends in UpdateInterest, which stops or resumes reading
  // according to the state set above.
  Flush(connection);
}

// Keeps the address's count in step with the connection's flag by acting only on a change. With a
// limit of 8 and 8 counted, the next connection to leave a line unfinished is closed. Its flag is
// still false then, so Close does not subtract a line that was never added.
void LobbyServer::SetUnfinished(Connection& connection, bool unfinished) {
  if (connection.unfinished == unfinished) return;
  AddressUse& use = _addresses[connection.address];
  if (unfinished && use.unfinishedLines >= _options.limits.maxUnfinishedLinesPerAddress) {
    Close(connection, "one unfinished line too many from its address");
    return;
  }
  connection.unfinished = unfinished;
  unfinished ? ++use.unfinishedLines : --use.unfinishedLines;
}

void LobbyServer::HandleLine(Connection& connection, std::string_view line) {
  if (line.empty() || line == "\r") return;  // keep-alive
  // ServeLines measures only a tail without a newline; a line that arrived together with its end
  // is caught here. Its end is known, so nothing has to be skipped afterwards.
  if (line.size() > _options.limits.maxLineBytes) {
    RefuseLongLine(connection, line);
    return;
  }
  ++_requestsSinceReport;
  std::string refusalLog;
  std::string answer = Answer(connection, line, refusalLog);
  Send(connection, answer);
  // Caps the log for each connection; the counters still count every refusal.
  if (!refusalLog.empty() && connection.refusalsLogged++ < LOGGED_REFUSALS_PER_CONNECTION) {
    _refusalLog.Log(SERVICE, "connection " + std::to_string(connection.id) + ": refused: " + refusalLog);
  }
}

// Counts the line as "bad" and queues the refusal, with the transaction id if the start of the
// line shows one. Does not touch the input: the caller decides what to drop.
void LobbyServer::RefuseLongLine(Connection& connection, std::string_view start) {
  CountRefusal(LobbyRefusal::LINE_TOO_LONG);
  ++_counters->requests[BAD_COMMAND];
  Send(connection, LeadingTransactionId(start) + "|" + EncodeRefusal(LobbyRefusal::LINE_TOO_LONG) + "\n");
  if (connection.refusalsLogged++ < LOGGED_REFUSALS_PER_CONNECTION) {
    _refusalLog.Log(SERVICE, "connection " + std::to_string(connection.id) + ": refused a line longer than " +
                            std::to_string(_options.limits.maxLineBytes) + " bytes");
  }
}

// Turns one line into one answer line, newline included. A refusal is an answer too, and its
// reason comes back in refusalLog, which stays empty on success.
std::string LobbyServer::Answer(Connection& connection, std::string_view line, std::string& refusalLog) {
  LobbyRequest request;
  std::string error;
  // Reads the id from `request` when called, so it works both after a failed decode, with whatever
  // id the decoder left there, and from within Serve, which moves other fields out of the request
  // but not the id.
  auto refuse = [&](LobbyRefusal refusal, std::string why) {
    CountRefusal(refusal);
    refusalLog = std::string(LobbyRefusalName(refusal)) + " (" + why + ")";
    return request.transactionId + "|" + EncodeRefusal(refusal) + "\n";
  };
  if (!DecodeLobbyRequest(line, request, error)) {
    ++_counters->requests[BAD_COMMAND];
    return refuse(LobbyRefusal::BAD_REQUEST, error);
  }
  const auto* counted = std::find(std::begin(COUNTED_COMMANDS), std::end(COUNTED_COMMANDS), request.command);
  // The position found is the counter's index: CREATE_MATCH gives 1, "create"; a command not in
  // the list gives 3, "other".
  ++_counters->requests[static_cast<size_t>(counted - std::begin(COUNTED_COMMANDS))];
  Clock::time_point started = Clock::now();
  try {
    std::string answer = Serve(connection, request, refuse);
    // Skipped when Serve throws, so requests that met an unavailable store leave no time in the
    // histogram.
    _counters->store.Observe(std::chrono::duration<double>(Clock::now() - started).count());
    return answer;
  } catch (const MatchStoreUnavailable& failure) {
    // The store logs its outage once; the refusal log would repeat it for every request.
    std::string answer = refuse(LobbyRefusal::STORE_UNAVAILABLE, failure.what());
    refusalLog.clear();
    return answer;
  }
}

// Checks a request against the limits before it reaches the store, then runs it.
// MatchStoreUnavailable passes through to Answer, which makes a refusal of it.
std::string LobbyServer::Serve(Connection& connection, LobbyRequest& request, const Refuser& refuse) {
  const LobbyLimits& limits = _options.limits;
  switch (request.command) {
    case LobbyCommand::CREATE_MATCH: {
      if (request.entries.size() > limits.maxEntries) {
        return refuse(LobbyRefusal::TOO_MANY_ENTRIES, std::to_string(request.entries.size()) + " entries");
      }
      if (HasDuplicateKeys(request.entries)) return refuse(LobbyRefusal::BAD_REQUEST, "a key given twice");
      if (request.maxClients < 1 || request.maxClients > limits.maxClients) {
        return refuse(LobbyRefusal::BAD_REQUEST, "client limit " + std::to_string(request.maxClients));
      }
      std::vector<int64_t> owned = _store->OwnedBy(connection.id);
      // Makes room for the new record from the front of the list. With a limit of 3 and 5 owned, i
      // runs over 0, 1 and 2, leaving 2 plus the new one. The limit must be at least 1 for the
      // index to stay inside `owned`.
      for (size_t i = 0; i + limits.maxRecordsPerConnection <= owned.size(); ++i) {
        _store->Remove(owned[i]);
        ServiceLog(SERVICE, "connection " + std::to_string(connection.id) + ": match " +
                                std::to_string(owned[i]) + " replaced by a newer one");
      }
      MatchRecord record;
      record.owner = connection.id;
      record.label = std::move(request.label);
      record.maxClients = request.maxClients;
      record.data = std::move(request.entries);
      record.created = Clock::now();
      int64_t id = _store->Add(std::move(record));
      return request.transactionId + "|" + EncodeCreateAnswer(id, static_cast<int64_t>(connection.id)) + "\n";
    }
    case LobbyCommand::DESTROY_MATCH: {
      std::optional<MatchRecord> record = _store->Get(request.matchId);
      if (!record) return refuse(LobbyRefusal::NOT_FOUND, "match " + std::to_string(request.matchId));
      // Ownership is the connection, not the client: after reconnecting, a client has a new id and
      // cannot destroy what it made before, though Close has already asked the store to remove
      // that.
      if (record->owner != connection.id) {
        return refuse(LobbyRefusal::NOT_OWNER, "match " + std::to_string(request.matchId) + " belongs to " +
                                                   (record->owner == 0 ? std::string("another lobby node")
                                                                       : "connection " + std::to_string(record->owner)));
      }
      _store->Remove(request.matchId);
      return request.transactionId + "|" + std::to_string(request.matchId) + "\n";
    }
    case LobbyCommand::GET_MATCH_LIST: {
      if (request.perPage < 1 || request.perPage > limits.maxPerPage) {
        return refuse(LobbyRefusal::BAD_REQUEST, "results per page " + std::to_string(request.perPage));
      }
      if (request.filters.size() > limits.maxFilters) {
        return refuse(LobbyRefusal::TOO_MANY_FILTERS, std::to_string(request.filters.size()) + " filters");
      }
      // The stricter of the configured limit and the pattern matcher's own bound. It applies to
      // LIKE and NOT_LIKE only; values of other filters are not measured here.
      size_t patternLimit = std::min(limits.maxPatternBytes, LIKE_SEGMENT_MAX_BYTES);
      for (const LobbyFilter& filter : request.filters) {
        bool like = filter.op == LobbyFilterOp::LIKE || filter.op == LobbyFilterOp::NOT_LIKE;
        if (like && filter.entry.value.size() > patternLimit) {
          return refuse(LobbyRefusal::BAD_REQUEST, "a pattern longer than " + std::to_string(patternLimit) + " bytes");
        }
      }
      // Widened before multiplying: page 100,000,000 at 50 per page skips 5,000,000,000 records,
      // more than 32 bits hold. Pages count from 0.
      uint64_t skip = static_cast<uint64_t>(request.page) * static_cast<uint64_t>(request.perPage);
      std::optional<std::vector<MatchRecord>> records =
          _store->List(request.filters, skip, static_cast<size_t>(request.perPage), limits.listWorkBudget);
      // No value means that the search ran out of its budget; an empty list is an ordinary answer
      // with no matches.
      if (!records) return refuse(LobbyRefusal::TOO_MUCH_WORK, "over the work budget");
      std::vector<LobbyMatch> matches;
      matches.reserve(records->size());
      for (MatchRecord& record : *records) {
        matches.push_back({record.id, std::move(record.label), std::move(record.data)});
      }
      return request.transactionId + "|" + EncodeMatchList(matches, request.includeData) + "\n";
    }
    default:
      return refuse(LobbyRefusal::UNSUPPORTED, "command " + std::to_string(static_cast<int>(request.command)));
  }
}

// Only queues the text. Flush sends it at the end of the turn, so the answers to several lines can
// share one write.
void LobbyServer::Send(Connection& connection, std::string_view text) {
  connection.output.append(text);
}

// Sends until the output is empty or the socket takes no more, then brings the buffer, the waiting
// queue and the epoll interest in line with what is left.
void LobbyServer::Flush(Connection& connection) {
  const LobbyLimits& limits = _options.limits;
  bool wasFull = connection.Pending() >= limits.maxPendingOutputBytes;
  while (connection.Pending() > 0 && !connection.closed) {
    ssize_t sent = ::send(connection.fd, connection.output.data() + connection.outputSent,
                          connection.Pending(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      Close(connection, std::string("write failed: ") + std::strerror(errno));
      return;
    }
    connection.outputSent += static_cast<size_t>(sent);
  }
  if (connection.Pending() == 0) {
    connection.output.clear();
    connection.outputSent = 0;
    // A burst of answers must not keep its memory for the connection's whole life.
    if (connection.output.capacity() > KEPT_BUFFER_BYTES) std::string().swap(connection.output);
  } else if (connection.outputSent > KEPT_BUFFER_BYTES) {
    // The sent front is cut off only once it passes 64 KiB, to avoid moving the rest after every
    // partial write. With 70,000 of 200,000 bytes sent, 130,000 move to the front; with 10,000
    // sent, only outputSent advances. Pending() is the same before and after.
    connection.output.erase(0, connection.outputSent);
    connection.outputSent = 0;
  }
  bool full = connection.Pending() >= limits.maxPendingOutputBytes;
  if (full && !wasFull) connection.outputFullSince = Clock::now();
  // ServeLines stops at full output without queueing the connection, and those lines sit in the
  // input where epoll cannot see them. This is what wakes them; the waiting check keeps an id from
  // being queued twice.
  if (wasFull && !full && !connection.waiting && connection.input.find('\n') != std::string::npos) {
    connection.waiting = true;  // serve the lines held back while the answers piled up
    _waiting.push_back(connection.id);
  }
  UpdateInterest(connection);
}

void LobbyServer::UpdateInterest(Connection& connection) {
  if (connection.closed) return;
  // Level-triggered: a connection that may not read now must not be woken for it.
  uint32_t wanted = 0;
  // Full output or lines still waiting stop the reading, so a client that does not take its
  // answers is held back by TCP instead of filling the lobby's memory.
  if (connection.Pending() < _options.limits.maxPendingOutputBytes && !connection.waiting) wanted |= EPOLLIN;
  if (connection.Pending() > 0) wanted |= EPOLLOUT;
  // Saves a system call when nothing changed. The first call must go through even if `wanted`
  // equals the initial 0, as the socket is not in epoll yet.
  if (connection.registered && wanted == connection.interest) return;
  epoll_event event{};
  event.events = wanted;
  event.data.u64 = connection.id;
  if (::epoll_ctl(_listener.EpollFd(), connection.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.fd, &event) != 0) {
    Close(connection, std::string("epoll failed: ") + std::strerror(errno));
    return;
  }
  connection.registered = true;
  connection.interest = wanted;
}

// Safe to repeat, since only the first call acts. It leaves the socket open and the map entry in
// place because Housekeeping and Shutdown call it while walking _connections, and callers such as
// ServeLines still read `closed` afterwards.
void LobbyServer::Close(Connection& connection, std::string_view reason) {
  if (connection.closed) return;
  connection.closed = true;
  auto use = _addresses.find(connection.address);
  if (use != _addresses.end()) {
    // Given back before the connection count, because the entry is erased when its last connection
    // goes.
    if (connection.unfinished) --use->second.unfinishedLines;
    if (--use->second.connections == 0) _addresses.erase(use);
  }
  ::epoll_ctl(_listener.EpollFd(), EPOLL_CTL_DEL, connection.fd, nullptr);
  size_t removed = _store->RemoveOwnedBy(connection.id);
  --_counters->connections;
  _connectionLog.Log(SERVICE, "connection " + std::to_string(connection.id) + " from " + connection.peer +
                          " " + std::string(reason) + "; " + std::to_string(removed) + " match(es) removed");
}

void LobbyServer::Housekeeping() {
  const LobbyLimits& limits = _options.limits;
  Clock::time_point now = Clock::now();
  // Limits are given in seconds as a double, so fractions such as 2.5 work; the clock's own unit
  // is what gets compared.
  auto seconds = [](double value) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(value));
  };
  for (auto& [id, connection] : _connections) {
    Connection& c = *connection;
    if (c.closed) continue;
    bool full = c.Pending() >= limits.maxPendingOutputBytes;
    if (full && now - c.outputFullSince > seconds(limits.idleSeconds)) {
      Close(c, "not reading its answers");
    } else if (!c.sawLine && now - c.accepted > seconds(limits.firstLineSeconds)) {
      // Measured from the accept, not from the last byte, so sending a line byte by byte does not
      // extend the time.
      Close(c, "sent no line in time");
    } else if (c.unfinished && !full && now - c.lineStarted > seconds(limits.lineSeconds)) {
      // Not applied while the output is full, because the lobby itself has then stopped reading
      // and the client could not finish its line.
      Close(c, "did not finish its line in time");
    } else if (!full && !c.waiting && now - c.lastHeard > seconds(limits.idleSeconds) &&
               !HasUnreadData(c.fd)) {
      // Data already waiting in the socket is not silence: the lobby itself was late.
      Close(c, "silent too long");
    }
  }
  _store->Heartbeat(now);
  _counters->storeReachable = _store->Reachable();
  if (now >= _nextRecordCount) {
    // During an outage the gauge keeps its last count, and the next try comes a period later, not
    // in every round.
    try {
      _counters->records = _store->Size();
    } catch (const MatchStoreUnavailable&) {
    }
    _nextRecordCount = now + RECORD_COUNT_PERIOD;
  }
  // Goes by the time of creation, so a match expires even while its owner stays connected.
  if (size_t expired = _store->RemoveCreatedBefore(now - seconds(limits.recordLifetimeSeconds))) {
    ServiceLog(SERVICE, std::to_string(expired) + " match(es) expired");
  }
  if (now >= _nextReport) {
    // A minute without requests logs nothing, but the period starts anew either way.
    if (_requestsSinceReport > 0) {
      // Stays "?" if the store cannot be asked, so the report still appears during an outage.
      std::string matches = "?";
      try {
        matches = std::to_string(_store->Size());
      } catch (const MatchStoreUnavailable&) {
      }
      ServiceLog(SERVICE, std::to_string(_requestsSinceReport) + " requests in the last minute; " +
                              std::to_string(_connections.size()) + " connections, " + matches + " matches");
    }
    _requestsSinceReport = 0;
    _nextReport = now + REPORT_PERIOD;
  }
}

}  // namespace lurk
