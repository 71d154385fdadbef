#pragma once
// The lobby: match records over the lobby line protocol on TCP, one thread, epoll.
// A match is destroyed only by the connection that created it; the records of a connection
// go when it closes or falls silent, and every record goes when it is older than its time to
// live. Bad lines are refused one by one; the connection and its other lines carry on.
// Every cost a client can cause is bounded by a limit below: connections (in all and from
// one address), lines it leaves unfinished, answers it does not read, work per request.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/ServiceLog.h"
#include "services/TcpListener.h"
#include "engine/wire/LobbyResponse.h"
#include "services/lobby/MatchStore.h"

namespace lurk {

struct LobbyLimits {
  size_t maxLineBytes = 4096;
  size_t maxEntries = 32;
  size_t maxFilters = 16;
  size_t maxPatternBytes = 64;  // a LIKE pattern, at most LIKE_SEGMENT_MAX_BYTES
  // Creating one more replaces the connection's oldest record, so a host that re-announces
  // keeps a bounded set while its newest record is always there.
  size_t maxRecordsPerConnection = 8;
  size_t maxConnections = 8192;
  // Well below maxConnections, so no single address can fill the lobby; players behind one
  // shared address still have room.
  size_t maxConnectionsPerAddress = 16;
  // Connections of one address holding a line not yet ended (slow senders).
  size_t maxUnfinishedLinesPerAddress = 4;
  int maxPerPage = 50;
  int maxClients = 64;
  // Past this much unsent answer the lobby reads no more requests from the connection until
  // it has taken its answers; one that takes none for idleSeconds is closed.
  size_t maxPendingOutputBytes = 1 << 20;
  // Records looked at plus bytes of data judged for one list request (see MatchFilter.h);
  // past it the request is refused as TOO_MUCH_WORK.
  uint64_t listWorkBudget = 4'000'000;
  int linesPerTurn = 16;  // lines of one connection served before the others get a turn
  double idleSeconds = 30;  // clients send a keep-alive every 5 s
  double firstLineSeconds = 10;  // a new connection's first line (a keep-alive will do)
  double lineSeconds = 10;  // from a line's first byte to its end
  double recordLifetimeSeconds = 3600;
};

struct LobbyOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 7480;
  LobbyLimits limits;
};

class LobbyServer {
 public:
  explicit LobbyServer(LobbyOptions options, std::unique_ptr<MatchStore> store = nullptr);
  ~LobbyServer();
  LobbyServer(const LobbyServer&) = delete;
  LobbyServer& operator=(const LobbyServer&) = delete;

  bool Start(std::string& error);
  // Serves until `stop` is set (checked at least every 100 ms), then answers the lines it has
  // read and closes every connection, removing their records.
  void Run(const std::atomic<bool>& stop);
  uint16_t Port() const { return _port; }
  // Connections, requests by command, refusals by reason, records and store latency in the
  // Prometheus text format. Safe from any thread.
  std::string MetricsText() const;

 private:
  struct Connection;
  struct Counters;
  struct AddressUse {
    size_t connections = 0;
    size_t unfinishedLines = 0;
  };

  void Accept();
  void Read(Connection& connection);
  void ServeLines(Connection& connection);
  void HandleLine(Connection& connection, std::string_view line);
  void RefuseLongLine(Connection& connection, std::string_view start);
  std::string Answer(Connection& connection, std::string_view line, std::string& refusalLog);
  using Refuser = std::function<std::string(LobbyRefusal, std::string)>;
  std::string Serve(Connection& connection, LobbyRequest& request, const Refuser& refuse);
  void Send(Connection& connection, std::string_view text);
  void Flush(Connection& connection);
  void SetUnfinished(Connection& connection, bool unfinished);
  void UpdateInterest(Connection& connection);
  void Close(Connection& connection, std::string_view reason);
  void Housekeeping();
  void Shutdown();

  void CountRefusal(LobbyRefusal refusal);

  LobbyOptions _options;
  std::unique_ptr<MatchStore> _store;
  std::unique_ptr<Counters> _counters;
  TcpListener _listener;
  uint16_t _port = 0;
  uint64_t _nextConnectionId = 1;
  uint64_t _requestsSinceReport = 0;
  std::chrono::steady_clock::time_point _nextReport;
  std::chrono::steady_clock::time_point _nextRecordCount;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> _connections;
  std::unordered_map<std::string, AddressUse> _addresses;
  std::vector<uint64_t> _waiting;  // connections with whole lines not yet served
  ServiceLogLimiter _refusalLog;
  ServiceLogLimiter _connectionLog{120};
};

}  // namespace lurk
