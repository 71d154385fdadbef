#pragma once
// The lobby: match records over the lobby line protocol on TCP, one thread, poll().
// A match is destroyed only by the connection that created it; the records of a connection
// go when it closes or falls silent, and every record goes when it is older than its time to
// live. Bad lines are refused one by one; the connection and its other lines carry on.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "services/lobby/MatchStore.h"

namespace lurk {

struct LobbyLimits {
  size_t maxLineBytes = 4096;
  size_t maxEntries = 32;
  size_t maxFilters = 16;
  // Creating one more replaces the connection's oldest record, so a host that re-announces
  // keeps a bounded set while its newest record is always there.
  size_t maxRecordsPerConnection = 8;
  size_t maxConnections = 512;
  int maxPerPage = 50;
  int maxClients = 64;
  size_t maxPendingOutputBytes = 1 << 20;
  double idleSeconds = 30;  // clients send a keep-alive every 5 s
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
  // Serves until `stop` is set (checked at least every 100 ms).
  void Run(const std::atomic<bool>& stop);
  uint16_t Port() const { return _port; }

 private:
  struct Connection;

  void Accept();
  void Read(Connection& connection);
  void HandleLine(Connection& connection, std::string_view line);
  void RefuseLongLine(Connection& connection, std::string_view start);
  std::string Answer(Connection& connection, std::string_view line, std::string& refusalLog);
  void Send(Connection& connection, std::string_view text);
  void Flush(Connection& connection);
  void Close(Connection& connection, std::string_view reason);
  void Housekeeping();

  LobbyOptions _options;
  std::unique_ptr<MatchStore> _store;
  int _listenFd = -1;
  uint16_t _port = 0;
  uint64_t _nextConnectionId = 1;
  uint64_t _requestsSinceReport = 0;
  std::chrono::steady_clock::time_point _nextReport;
  std::unordered_map<uint64_t, std::unique_ptr<Connection>> _connections;
};

}  // namespace lurk
