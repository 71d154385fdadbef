/*
 * Runs the lobby connection on one worker thread and hands outcomes back through a result queue. A
 * request call puts its encoded line into _outgoing and records it in _open under its transaction
 * id, then wakes the worker; Serve sends the text and pairs answer lines with requests by that id.
 * An answer, a timeout or the end of the connection closes an open request. The worker releases
 * _lock while it connects, polls, sends and receives, so callers are not held up by the network.
 * _connectWanted carries the caller's wish, and the worker clears it when a connection fails or
 * ends.
 */
#include "engine/lobby/LobbyClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/lobby/AddressLookup.h"
#include "engine/wire/LobbyResponse.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* ID_ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Turns a point in time into a poll timeout. The added 1 makes up for the fraction the cast cuts
// off, so 2.4 ms gives 3 and poll does not return too early. Waits are capped at 1000 ms; the
// callers loop and work out the rest again.
int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
  if (when <= now) return 0;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1;
  return static_cast<int>(std::min<int64_t>(ms, 1000));
}

}  // namespace

LobbyClient::LobbyClient(LobbyClientOptions options)
    : _options(std::move(options)), _random(std::random_device{}()) {
  _wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  _localAddress = _options.localAddress;
  // Started last, because the loop uses the descriptor and the address set above.
  _worker = std::thread([this] { WorkerLoop(); });
}

LobbyClient::~LobbyClient() {
  {
    std::lock_guard<std::mutex> guard(_lock);
    _shutdown = true;
  }
  // The wake follows the flag so that a sleeping worker sees it. The descriptor is closed only
  // after the join, since the worker polls it until then.
  WakeWorker();
  _worker.join();
  if (_wakeFd >= 0) ::close(_wakeFd);
}

void LobbyClient::SetLobby(std::string host, uint16_t port) {
  std::lock_guard<std::mutex> guard(_lock);
  _host = std::move(host);
  _port = port;
}

void LobbyClient::SetEcho(std::string hostAndPath) {
  std::lock_guard<std::mutex> guard(_lock);
  // A different echo makes the next connection ask again; setting the same one changes nothing.
  if (hostAndPath != _echo) _echoAsked = false;
  _echo = std::move(hostAndPath);
}

bool LobbyClient::HasLobby() const {
  std::lock_guard<std::mutex> guard(_lock);
  return !_host.empty() && _port != 0;
}

void LobbyClient::Connect() {
  {
    std::lock_guard<std::mutex> guard(_lock);
    if (_connectWanted) return;
    // The state changes here and not only in the worker, so a caller polling right after Connect()
    // does not read the old DISCONNECTED as a failed attempt.
    _connectWanted = true;
    // A connection still being closed after Disconnect() simply stays up.
    if (_state == LobbyConnectionState::DISCONNECTED) _state = LobbyConnectionState::CONNECTING;
  }
  WakeWorker();
}

void LobbyClient::Disconnect() {
  {
    std::lock_guard<std::mutex> guard(_lock);
    // Only records the wish: State() keeps its value until the worker has noticed and closed the
    // connection.
    _connectWanted = false;
  }
  WakeWorker();
}

bool LobbyClient::IsReady() const { return State() == LobbyConnectionState::CONNECTED; }

LobbyConnectionState LobbyClient::State() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _state;
}

std::string LobbyClient::LastError() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _lastError;
}

std::string LobbyClient::PublicAddress() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _publicAddress;
}

std::optional<int64_t> LobbyClient::CurrentMatch() const {
  std::lock_guard<std::mutex> guard(_lock);
  return _currentMatch;
}

uint64_t LobbyClient::CreateMatch(int maxClients, std::vector<LobbyEntry> data) {
  LobbyRequest request;
  request.command = LobbyCommand::CREATE_MATCH;
  request.maxClients = maxClients;
  request.entries = std::move(data);
  {
    // The worker writes both addresses, so they are read under the lock. If the echo gave no
    // address, externalIP is added with an empty value.
    std::lock_guard<std::mutex> guard(_lock);
    if (!FindLobbyEntry(request.entries, "internalIP")) {
      request.entries.push_back(LobbyEntry::String("internalIP", _localAddress));
    }
    if (!FindLobbyEntry(request.entries, "externalIP")) {
      request.entries.push_back(LobbyEntry::String("externalIP", _publicAddress));
    }
  }
  return Submit(std::move(request), false);
}

uint64_t LobbyClient::DestroyMatch() {
  uint64_t number = 0;
  {
    std::lock_guard<std::mutex> guard(_lock);
    // The match has no id before its create is answered, so the destroy only reserves a number in
    // the open create, and HandleAnswer sends it when the id arrives. A second call returns the
    // same number.
    if (auto creating = _open.find(_latestCreate); creating != _open.end()) {
      if (creating->second.destroyOnArrival == 0) creating->second.destroyOnArrival = _nextRequest++;
      return creating->second.destroyOnArrival;
    }
    if (!_currentMatch) return 0;
    LobbyRequest request;
    request.command = LobbyCommand::DESTROY_MATCH;
    request.matchId = *_currentMatch;
    // Forgotten before the lobby answers, so a repeated call returns 0 instead of sending a second
    // destroy.
    _currentMatch.reset();
    number = SubmitLocked(std::move(request), false, _nextRequest++);
  }
  WakeWorker();
  return number;
}

uint64_t LobbyClient::ListMatches(int page, int perPage, std::vector<LobbyFilter> filters, bool includeData) {
  LobbyRequest request;
  request.command = LobbyCommand::GET_MATCH_LIST;
  request.page = page;
  request.perPage = perPage;
  request.includeData = includeData;
  request.filters = std::move(filters);
  return Submit(std::move(request), includeData);
}

std::vector<LobbyResult> LobbyClient::TakeResults() {
  std::lock_guard<std::mutex> guard(_lock);
  std::vector<LobbyResult> results;
  results.swap(_results);
  return results;
}

uint64_t LobbyClient::Submit(LobbyRequest request, bool includeData) {
  uint64_t number = 0;
  {
    std::lock_guard<std::mutex> guard(_lock);
    number = SubmitLocked(std::move(request), includeData, _nextRequest++);
  }
  WakeWorker();
  return number;
}

// The caller holds _lock. A bad entry or a missing connection becomes a failed result under the
// same number, so the caller finds the outcome in TakeResults() either way.
uint64_t LobbyClient::SubmitLocked(LobbyRequest request, bool includeData, uint64_t number) {
  std::string problem;
  for (const LobbyEntry& entry : request.entries) {
    if (!ValidateLobbyEntry(entry, problem)) break;
  }
  for (const LobbyFilter& filter : request.filters) {
    if (!problem.empty() || !ValidateLobbyEntry(filter.entry, problem)) break;
  }
  if (!problem.empty()) {
    Fail(number, request.command, "cannot send: " + problem);
  } else if (_state != LobbyConnectionState::CONNECTED) {
    Fail(number, request.command, "not connected to the lobby");
  } else {
    request.transactionId = NewTransactionId();
    OpenRequest open;
    open.request = number;
    open.command = request.command;
    open.includeData = includeData;
    open.deadline = Clock::now() + Seconds(_options.requestTimeoutSeconds);
    // DestroyMatch() looks up an open create through this id, so it reaches only the newest one.
    if (request.command == LobbyCommand::CREATE_MATCH) _latestCreate = request.transactionId;
    // Recorded under the same lock that queues the line, so an answer cannot arrive before its
    // request is known.
    _open.emplace(request.transactionId, open);
    _outgoing += EncodeLobbyRequest(request) + "\n";
  }
  return number;
}

void LobbyClient::Fail(uint64_t request, LobbyCommand command, std::string error) {
  if (request == 0) return;
  LobbyResult result;
  result.request = request;
  result.command = command;
  result.error = std::move(error);
  _results.push_back(std::move(result));
}

std::string LobbyClient::NewTransactionId() {
  // Both ends are included: 0 to 61 covers the 26 + 26 + 10 = 62 characters of the alphabet.
  std::uniform_int_distribution<int> pick(0, 61);
  std::string id;
  // Drawn again on a clash, because the id is the key in _open and emplace would not add a second
  // entry for it.
  do {
    id.clear();
    for (size_t i = 0; i < LOBBY_TRANSACTION_ID_LENGTH; ++i) id += ID_ALPHABET[pick(_random)];
  } while (_open.count(id) != 0);
  return id;
}

void LobbyClient::WakeWorker() {
  // The worker sleeps in two ways: on _changed between connections and attempts, and in poll on
  // _wakeFd while connecting or serving. The eventfd keeps its count until it is read, so a wake
  // sent just before poll is not lost.
  _changed.notify_all();
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = ::write(_wakeFd, &one, sizeof one);
}

// One pass of the loop is one whole connection: wait until it is wanted, ask the echo, connect,
// serve, clean up. The lock is held at the start of each pass, so every path back to the top must
// have taken it again.
void LobbyClient::WorkerLoop() {
  std::unique_lock<std::mutex> lock(_lock);
  while (!_shutdown) {
    if (!_connectWanted) {
      _changed.wait(lock, [this] { return _shutdown || _connectWanted; });
      continue;
    }
    _state = LobbyConnectionState::CONNECTING;
    // Copies, because SetLobby() and SetEcho() may change the originals while the lock is released
    // below.
    std::string host = _host, echo = _echo, error;
    uint16_t port = _port;
    bool askEcho = !_echoAsked && !echo.empty();
    if (_localAddress.empty()) _localAddress = FirstLocalAddress();
    lock.unlock();

    if (askEcho) {
      std::string echoError;
      std::string address = FetchPublicAddress(echo, _options.echoTimeoutSeconds, echoError);
      lock.lock();
      // A failed question is asked again at the next connection.
      _echoAsked = !address.empty();
      if (!address.empty()) _publicAddress = address;
      else _lastError = echoError;
      lock.unlock();
    }
    int fd = -1;
    // The last attempt leaves before the pause, so 5 attempts have 4 pauses between them. The
    // pause waits on _changed, which lets Disconnect() or the destructor cut it short.
    for (int attempt = 1; attempt <= _options.connectAttempts && fd < 0; ++attempt) {
      fd = OpenConnection(host, port, error);
      if (fd >= 0 || attempt == _options.connectAttempts) break;
      lock.lock();
      bool stop = _changed.wait_for(lock, Seconds(_options.retryDelaySeconds), [this] { return StopWanted(); });
      lock.unlock();
      if (stop) break;
    }

    lock.lock();
    // A stop may have been asked for after the connection succeeded; the socket is then closed
    // without being served.
    if (fd < 0 || StopWanted()) {
      if (fd >= 0) ::close(fd);
      _lastError = fd < 0 ? error : "disconnected";
      _state = LobbyConnectionState::DISCONNECTED;
      // Without this the worker would start over by itself instead of waiting for the next
      // Connect().
      _connectWanted = false;
      continue;
    }
    _state = LobbyConnectionState::CONNECTED;
    lock.unlock();
    std::string reason = Serve(fd);
    ::close(fd);
    lock.lock();
    // All of this happens under one lock, so a caller that sees DISCONNECTED also finds the failed
    // results and no current match. Unsent text is dropped because its requests have ended too.
    _lastError = reason;
    FailOpenRequests(reason);
    _outgoing.clear();
    _currentMatch.reset();
    _state = LobbyConnectionState::DISCONNECTED;
    _connectWanted = false;
  }
}

int LobbyClient::OpenConnection(const std::string& host, uint16_t port, std::string& error) {
  if (host.empty() || port == 0) {
    error = "no lobby address";
    return -1;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string portText = std::to_string(port);
  if (int status = getaddrinfo(host.c_str(), portText.c_str(), &hints, &found); status != 0 || !found) {
    error = "cannot resolve " + host + ": " + gai_strerror(status);
    return -1;
  }
  // Non-blocking, so connect returns at once with EINPROGRESS and the wait below can end on a
  // deadline or a wake.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int result = fd < 0 ? -1 : ::connect(fd, found->ai_addr, found->ai_addrlen);
  // freeaddrinfo may change errno, so connect's code is kept across the call.
  int connectError = errno;
  freeaddrinfo(found);
  errno = connectError;
  if (fd >= 0 && result != 0 && errno == EINPROGRESS) {
    pollfd wait[2] = {{fd, POLLOUT, 0}, {_wakeFd, POLLIN, 0}};
    Clock::time_point deadline = Clock::now() + Seconds(_options.connectTimeoutSeconds);
    while (true) {
      Clock::time_point now = Clock::now();
      if (now >= deadline) {
        errno = ETIMEDOUT;
        break;
      }
      if (::poll(wait, 2, MillisecondsUntil(deadline, now)) < 0 && errno != EINTR) break;
      if (wait[0].revents) {
        // Poll only says that the attempt has ended; SO_ERROR says how, with 0 for success.
        int problem = 0;
        socklen_t length = sizeof problem;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &length);
        result = problem == 0 ? 0 : -1;
        errno = problem;
        break;
      }
      // Request calls wake the worker too, so the wait goes on unless a stop is wanted. Reading
      // resets the eventfd, which would otherwise make each following poll return at once.
      if (wait[1].revents) {
        uint64_t drained = 0;
        [[maybe_unused]] ssize_t got = ::read(_wakeFd, &drained, sizeof drained);
        std::lock_guard<std::mutex> guard(_lock);
        if (StopWanted()) {
          errno = ECANCELED;
          break;
        }
      }
    }
  }
  if (fd < 0 || result != 0) {
    error = "cannot connect to " + host + ":" + portText + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  int yes = 1;
  // Sends short request lines right away instead of holding them back to be joined with later
  // data.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  return fd;
}

// Returns only when the connection is over. The text becomes LastError() and the error of the
// requests still open; closing fd is left to WorkerLoop.
std::string LobbyClient::Serve(int fd) {
  std::string output, input;
  Clock::time_point nextKeepAlive = Clock::now() + Seconds(_options.keepAliveSeconds);
  while (true) {
    Clock::time_point now = Clock::now();
    if (now >= nextKeepAlive) {
      output += "\n";
      nextKeepAlive = now + Seconds(_options.keepAliveSeconds);
    }
    // The wait ends by the earliest thing due: with a keep-alive in 5 s and a request deadline in
    // 0.2 s, poll gets about 201 ms.
    Clock::time_point wakeAt = nextKeepAlive;
    {
      std::lock_guard<std::mutex> guard(_lock);
      if (StopWanted()) return "disconnected";
      ExpireRequests(now);
      // Moved into a local buffer so that the sending below runs without the lock.
      output += _outgoing;
      _outgoing.clear();
      for (const auto& [id, open] : _open) wakeAt = std::min(wakeAt, open.deadline);
    }

    pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (output.empty() ? 0 : POLLOUT)), 0}, {_wakeFd, POLLIN, 0}};
    if (::poll(fds, 2, output.empty() ? MillisecondsUntil(wakeAt, now) : 0) < 0 && errno != EINTR) {
      return std::string("poll failed: ") + std::strerror(errno);
    }
    if (fds[1].revents & POLLIN) {
      uint64_t drained = 0;
      [[maybe_unused]] ssize_t got = ::read(_wakeFd, &drained, sizeof drained);
    }
    if (!output.empty()) {
      ssize_t sent = ::send(fd, output.data(), output.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return std::string("connection lost: ") + std::strerror(errno);
      }
      if (sent > 0) output.erase(0, static_cast<size_t>(sent));
      // What a partial send left over stays at the front for the next pass. The wait of at most 10
      // ms keeps the loop from spinning while the socket takes no more, and incoming data ends it
      // early.
      if (!output.empty()) {
        pollfd writable{fd, POLLOUT | POLLIN, 0};
        ::poll(&writable, 1, 10);
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char chunk[16384];
      ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (got == 0) return "connection closed by the lobby";
      if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return std::string("connection lost: ") + std::strerror(errno);
      }
      if (got > 0) input.append(chunk, static_cast<size_t>(got));
      // A read may hold part of a line or several lines. From "a\nb\nc" two answers are handled,
      // and "c" stays until its line break arrives.
      size_t start = 0;
      for (size_t end; (end = input.find('\n', start)) != std::string::npos; start = end + 1) {
        std::lock_guard<std::mutex> guard(_lock);
        HandleAnswer(std::string_view(input).substr(start, end - start));
      }
      input.erase(0, start);
      // Measured after the complete lines are gone, so the limit applies to a single unfinished
      // line.
      if (input.size() > _options.maxAnswerBytes) return "answer longer than the client accepts";
    }
  }
}

// The caller holds _lock. A line whose id is not open, such as an answer after the timeout, is
// dropped.
void LobbyClient::HandleAnswer(std::string_view line) {
  std::string_view id, body;
  if (!SplitLobbyAnswer(line, id, body)) return;
  auto it = _open.find(std::string(id));
  if (it == _open.end()) return;
  // Copied and erased first, because SubmitLocked below may add a new entry to _open.
  OpenRequest open = it->second;
  _open.erase(it);
  if (id == _latestCreate) _latestCreate.clear();

  LobbyResult result;
  result.request = open.request;
  result.command = open.command;
  std::string code;
  if (IsLobbyRefusal(body, code)) {
    result.error = "refused by the lobby: " + code;
  } else if (open.command == LobbyCommand::CREATE_MATCH) {
    result.success = DecodeCreateAnswer(body, result.matchId, result.clientId, result.error);
  } else if (open.command == LobbyCommand::GET_MATCH_LIST) {
    DecodeMatchList(body, open.includeData, result.matches, result.error);
    result.success = true;  // a list read in part still yields the matches read
  } else {
    // For a destroy, an answer that is not a refusal counts as success; its body is not read.
    result.success = true;
  }

  if (open.command == LobbyCommand::CREATE_MATCH && result.success) {
    // The waiting destroy now has its match id and goes out under the number DestroyMatch()
    // already returned. The match does not become the current one.
    if (open.destroyOnArrival != 0) {
      LobbyRequest destroy;
      destroy.command = LobbyCommand::DESTROY_MATCH;
      destroy.matchId = result.matchId;
      SubmitLocked(std::move(destroy), false, open.destroyOnArrival);
    } else {
      _currentMatch = result.matchId;
    }
  } else if (open.command == LobbyCommand::CREATE_MATCH && open.destroyOnArrival != 0) {
    Fail(open.destroyOnArrival, LobbyCommand::DESTROY_MATCH, "the match was not created");
  }
  if (open.request != 0) _results.push_back(std::move(result));
}

void LobbyClient::ExpireRequests(Clock::time_point now) {
  for (auto it = _open.begin(); it != _open.end();) {
    if (it->second.deadline > now) {
      ++it;
      continue;
    }
    Fail(it->second.request, it->second.command, "no answer from the lobby in time");
    if (it->second.destroyOnArrival != 0) {
      Fail(it->second.destroyOnArrival, LobbyCommand::DESTROY_MATCH, "the match was not created");
    }
    if (it->first == _latestCreate) _latestCreate.clear();
    it = _open.erase(it);
  }
}

void LobbyClient::FailOpenRequests(const std::string& error) {
  for (auto& [id, open] : _open) {
    Fail(open.request, open.command, error);
    if (open.destroyOnArrival != 0) Fail(open.destroyOnArrival, LobbyCommand::DESTROY_MATCH, error);
  }
  _open.clear();
  _latestCreate.clear();
}

}  // namespace lurk
