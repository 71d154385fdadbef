#include "services/lobby/LobbyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <vector>

#include "engine/wire/LobbyRequest.h"
#include "engine/wire/LobbyResponse.h"
#include "services/ServiceLog.h"
#include "services/lobby/MemoryMatchStore.h"

namespace lurk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* SERVICE = "lobby";
constexpr int POLL_MS = 100;
constexpr auto HOUSEKEEPING_PERIOD = std::chrono::milliseconds(250);
constexpr auto REPORT_PERIOD = std::chrono::seconds(60);
constexpr size_t READ_CHUNK = 16 * 1024;
constexpr int LOGGED_REFUSALS_PER_CONNECTION = 3;

std::string PeerText(const sockaddr_storage& address) {
  char host[INET6_ADDRSTRLEN] = "?";
  uint16_t port = 0;
  if (address.ss_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &in->sin6_addr, host, sizeof host);
    port = ntohs(in->sin6_port);
  }
  return std::string(host) + ":" + std::to_string(port);
}

// The transaction id at the start of a line that is too long to read whole, so the refusal
// still reaches the request that sent it.
std::string LeadingTransactionId(std::string_view text) {
  size_t bar = text.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar > 3) return "";
  std::string_view id = text.substr(bar + 1, LOBBY_TRANSACTION_ID_LENGTH);
  if (!IsLobbyTransactionId(id) || text.size() <= bar + 1 + id.size() ||
      text[bar + 1 + id.size()] != '|') {
    return "";
  }
  return std::string(id);
}

bool HasDuplicateKeys(const std::vector<LobbyEntry>& entries) {
  std::set<std::string_view> keys;
  for (const LobbyEntry& entry : entries) {
    if (!keys.insert(entry.key).second) return true;
  }
  return false;
}

}  // namespace

struct LobbyServer::Connection {
  int fd = -1;
  uint64_t id = 0;
  std::string peer;
  std::string input;
  std::string output;
  bool skippingLongLine = false;
  bool closed = false;
  int refusalsLogged = 0;
  Clock::time_point lastHeard;
};

LobbyServer::LobbyServer(LobbyOptions options, std::unique_ptr<MatchStore> store)
    : _options(std::move(options)), _store(std::move(store)) {
  if (!_store) _store = std::make_unique<MemoryMatchStore>();
}

LobbyServer::~LobbyServer() {
  for (auto& [id, connection] : _connections) ::close(connection->fd);
  if (_listenFd >= 0) ::close(_listenFd);
}

bool LobbyServer::Start(std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string port = std::to_string(_options.port);
  if (int status = getaddrinfo(_options.bind.c_str(), port.c_str(), &hints, &found); status != 0) {
    error = "lobby: bad bind address \"" + _options.bind + "\": " + gai_strerror(status);
    return false;
  }
  _listenFd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1;
  bool ok = _listenFd >= 0 &&
            setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
            ::bind(_listenFd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(_listenFd, 256) == 0;
  freeaddrinfo(found);
  if (!ok) {
    error = "lobby: cannot listen on " + _options.bind + ":" + port + ": " + std::strerror(errno);
    if (_listenFd >= 0) ::close(_listenFd);
    _listenFd = -1;
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(_listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  _port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                      : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  _nextReport = std::chrono::steady_clock::now() + REPORT_PERIOD;
  ServiceLog(SERVICE, "listening on TCP " + _options.bind + ":" + std::to_string(_port));
  return true;
}

void LobbyServer::Run(const std::atomic<bool>& stop) {
  std::vector<pollfd> fds;
  std::vector<Connection*> polled;
  Clock::time_point nextHousekeeping = Clock::now();
  while (!stop) {
    fds.clear();
    polled.clear();
    fds.push_back({_listenFd, POLLIN, 0});
    for (auto& [id, connection] : _connections) {
      short events = POLLIN;
      if (!connection->output.empty()) events |= POLLOUT;
      fds.push_back({connection->fd, events, 0});
      polled.push_back(connection.get());
    }
    int ready = ::poll(fds.data(), fds.size(), POLL_MS);
    if (ready < 0 && errno != EINTR) {
      ServiceLog(SERVICE, std::string("poll failed: ") + std::strerror(errno));
      break;
    }
    for (size_t i = 0; i < polled.size() && ready > 0; ++i) {
      short events = fds[i + 1].revents;
      if (events == 0) continue;
      Connection& connection = *polled[i];
      if (events & POLLOUT) Flush(connection);
      if (!connection.closed && (events & (POLLIN | POLLHUP | POLLERR))) Read(connection);
    }
    if (ready > 0 && (fds[0].revents & POLLIN)) Accept();
    if (Clock::now() >= nextHousekeeping) {
      Housekeeping();
      nextHousekeeping = Clock::now() + HOUSEKEEPING_PERIOD;
    }
    for (auto it = _connections.begin(); it != _connections.end();) {
      if (!it->second->closed) {
        ++it;
        continue;
      }
      ::close(it->second->fd);
      it = _connections.erase(it);
    }
  }
}

void LobbyServer::Accept() {
  while (true) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int fd = ::accept4(_listenFd, reinterpret_cast<sockaddr*>(&address), &length,
                       SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        ServiceLog(SERVICE, std::string("accept failed: ") + std::strerror(errno));
      }
      return;
    }
    std::string peer = PeerText(address);
    if (_connections.size() >= _options.limits.maxConnections) {
      std::string refusal = "|" + EncodeRefusal(LobbyRefusal::TOO_MANY_CONNECTIONS) + "\n";
      ::send(fd, refusal.data(), refusal.size(), MSG_NOSIGNAL);
      ::close(fd);
      ServiceLog(SERVICE, "refused connection from " + peer + ": " +
                              std::to_string(_connections.size()) + " connections already");
      continue;
    }
    int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->id = _nextConnectionId++;
    connection->peer = peer;
    connection->lastHeard = Clock::now();
    ServiceLog(SERVICE, "connection " + std::to_string(connection->id) + " from " + peer);
    _connections.emplace(connection->id, std::move(connection));
  }
}

void LobbyServer::Read(Connection& connection) {
  char chunk[READ_CHUNK];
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
  size_t start = 0;
  while (!connection.closed) {
    size_t end = connection.input.find('\n', start);
    if (end == std::string::npos) break;
    if (connection.skippingLongLine) {
      connection.skippingLongLine = false;
    } else {
      HandleLine(connection, std::string_view(connection.input).substr(start, end - start));
    }
    start = end + 1;
  }
  connection.input.erase(0, start);
  if (connection.skippingLongLine) {
    connection.input.clear();
  } else if (connection.input.size() > _options.limits.maxLineBytes) {
    RefuseLongLine(connection, connection.input);
    connection.input.clear();
    connection.skippingLongLine = true;
  }
  Flush(connection);
}

void LobbyServer::HandleLine(Connection& connection, std::string_view line) {
  if (line.empty() || line == "\r") return;  // keep-alive
  if (line.size() > _options.limits.maxLineBytes) {
    RefuseLongLine(connection, line);
    return;
  }
  ++_requestsSinceReport;
  std::string refusalLog;
  std::string answer = Answer(connection, line, refusalLog);
  Send(connection, answer);
  if (!refusalLog.empty() && connection.refusalsLogged++ < LOGGED_REFUSALS_PER_CONNECTION) {
    ServiceLog(SERVICE, "connection " + std::to_string(connection.id) + ": refused: " + refusalLog);
  }
}

void LobbyServer::RefuseLongLine(Connection& connection, std::string_view start) {
  Send(connection, LeadingTransactionId(start) + "|" + EncodeRefusal(LobbyRefusal::LINE_TOO_LONG) + "\n");
  if (connection.refusalsLogged++ < LOGGED_REFUSALS_PER_CONNECTION) {
    ServiceLog(SERVICE, "connection " + std::to_string(connection.id) + ": refused a line longer than " +
                            std::to_string(_options.limits.maxLineBytes) + " bytes");
  }
}

std::string LobbyServer::Answer(Connection& connection, std::string_view line, std::string& refusalLog) {
  const LobbyLimits& limits = _options.limits;
  LobbyRequest request;
  std::string error;
  auto refuse = [&](LobbyRefusal refusal, std::string why) {
    refusalLog = std::string(LobbyRefusalName(refusal)) + " (" + why + ")";
    return request.transactionId + "|" + EncodeRefusal(refusal) + "\n";
  };
  if (!DecodeLobbyRequest(line, request, error)) return refuse(LobbyRefusal::BAD_REQUEST, error);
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
      if (record->owner != connection.id) {
        return refuse(LobbyRefusal::NOT_OWNER, "match " + std::to_string(request.matchId) +
                                                   " belongs to connection " + std::to_string(record->owner));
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
      uint64_t skip = static_cast<uint64_t>(request.page) * static_cast<uint64_t>(request.perPage);
      std::vector<MatchRecord> records =
          _store->List(request.filters, skip, static_cast<size_t>(request.perPage));
      std::vector<LobbyMatch> matches;
      matches.reserve(records.size());
      for (MatchRecord& record : records) {
        matches.push_back({record.id, std::move(record.label), std::move(record.data)});
      }
      return request.transactionId + "|" + EncodeMatchList(matches, request.includeData) + "\n";
    }
    default:
      return refuse(LobbyRefusal::UNSUPPORTED, "command " + std::to_string(static_cast<int>(request.command)));
  }
}

void LobbyServer::Send(Connection& connection, std::string_view text) {
  connection.output.append(text);
}

void LobbyServer::Flush(Connection& connection) {
  while (!connection.output.empty() && !connection.closed) {
    ssize_t sent = ::send(connection.fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      if (errno == EINTR) continue;
      Close(connection, std::string("write failed: ") + std::strerror(errno));
      return;
    }
    connection.output.erase(0, static_cast<size_t>(sent));
  }
  if (connection.output.size() > _options.limits.maxPendingOutputBytes) {
    Close(connection, "not reading its answers");
  }
}

void LobbyServer::Close(Connection& connection, std::string_view reason) {
  if (connection.closed) return;
  connection.closed = true;
  size_t removed = _store->RemoveOwnedBy(connection.id);
  ServiceLog(SERVICE, "connection " + std::to_string(connection.id) + " from " + connection.peer +
                          " " + std::string(reason) + "; " + std::to_string(removed) + " match(es) removed");
}

void LobbyServer::Housekeeping() {
  Clock::time_point now = Clock::now();
  auto idle = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(_options.limits.idleSeconds));
  for (auto& [id, connection] : _connections) {
    if (!connection->closed && now - connection->lastHeard > idle) Close(*connection, "silent too long");
  }
  auto lifetime = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(_options.limits.recordLifetimeSeconds));
  if (size_t expired = _store->RemoveCreatedBefore(now - lifetime)) {
    ServiceLog(SERVICE, std::to_string(expired) + " match(es) expired");
  }
  if (now >= _nextReport) {
    if (_requestsSinceReport > 0) {
      ServiceLog(SERVICE, std::to_string(_requestsSinceReport) + " requests in the last minute; " +
                              std::to_string(_connections.size()) + " connections, " +
                              std::to_string(_store->Size()) + " matches");
    }
    _requestsSinceReport = 0;
    _nextReport = now + REPORT_PERIOD;
  }
}

}  // namespace lurk
