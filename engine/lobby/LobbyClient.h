#pragma once
// The matchmaking client: speaks the lobby line protocol over TCP on a worker thread of its
// own, behind its own lock. The game calls it from the main thread and polls TakeResults()
// each frame; nothing is ever called back from the worker.
//
// Connect() resolves the lobby host to its first IPv4 address and tries up to
// `connectAttempts` times, `retryDelaySeconds` apart; before the first connection it asks
// the echo service for this device's public IPv4 address. While connected it sends a
// keep-alive line every `keepAliveSeconds`, fails a request that gets no answer within
// `requestTimeoutSeconds`, and on a lost connection fails every open request and forgets the
// current match (the lobby drops it with the connection). A later Connect() connects again.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/lobby/LobbyResult.h"
#include "engine/wire/LobbyEntry.h"
#include "engine/wire/LobbyRequest.h"

namespace lurk {

struct LobbyClientOptions {
  double requestTimeoutSeconds = 5;
  double keepAliveSeconds = 5;
  int connectAttempts = 5;
  double retryDelaySeconds = 5;
  double connectTimeoutSeconds = 5;
  double echoTimeoutSeconds = 5;
  // The "internalIP" sent with a new match; empty: the device's first IPv4 address on an
  // interface that is up (a loopback one only when there is no other).
  std::string localAddress;
  size_t maxAnswerBytes = 4 << 20;
};

enum class LobbyConnectionState { DISCONNECTED, CONNECTING, CONNECTED };

class LobbyClient {
 public:
  explicit LobbyClient(LobbyClientOptions options = {});
  ~LobbyClient();
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  // Takes effect at the next connection.
  void SetLobby(std::string host, uint16_t port);
  // The public-address echo, host (and port) and path without scheme, read over plain HTTP.
  void SetEcho(std::string hostAndPath);
  bool HasLobby() const;

  // Starts connecting unless already connecting or connected.
  void Connect();
  void Disconnect();
  bool IsReady() const;
  LobbyConnectionState State() const;
  std::string LastError() const;
  // The public IPv4 address the echo service reported; empty until then.
  std::string PublicAddress() const;
  // The match this client created last, while the lobby holds it.
  std::optional<int64_t> CurrentMatch() const;

  // Each returns the request's number, found again in its LobbyResult. Without a connection
  // the result is a failure at once.
  // Creates a match; "internalIP" and "externalIP" are added to `data` when absent.
  uint64_t CreateMatch(int maxClients, std::vector<LobbyEntry> data);
  // Destroys the match created last (also one whose creation is still under way); 0 and no
  // result when there is none.
  uint64_t DestroyMatch();
  uint64_t ListMatches(int page, int perPage, std::vector<LobbyFilter> filters, bool includeData);

  std::vector<LobbyResult> TakeResults();

 private:
  struct OpenRequest {
    uint64_t request = 0;  // 0: sent by the client itself, no result wanted
    LobbyCommand command = LobbyCommand::GET_MATCH_LIST;
    bool includeData = true;
    std::chrono::steady_clock::time_point deadline;
    uint64_t destroyOnArrival = 0;  // CREATE_MATCH: a destroy asked for before the answer
  };

  uint64_t Submit(LobbyRequest request, bool includeData);
  // Queues the line for the worker (the caller wakes it) or fails the request at once.
  uint64_t SubmitLocked(LobbyRequest request, bool includeData, uint64_t number);
  void Fail(uint64_t request, LobbyCommand command, std::string error);
  std::string NewTransactionId();
  void WorkerLoop();
  int OpenConnection(const std::string& host, uint16_t port, std::string& error);
  std::string Serve(int fd);
  void HandleAnswer(std::string_view line);
  void ExpireRequests(std::chrono::steady_clock::time_point now);
  void FailOpenRequests(const std::string& error);
  void WakeWorker();
  bool StopWanted() const { return _shutdown || !_connectWanted; }

  const LobbyClientOptions _options;
  mutable std::mutex _lock;
  std::condition_variable _changed;
  std::thread _worker;
  int _wakeFd = -1;

  // Everything below is guarded by _lock.
  std::string _host;
  uint16_t _port = 0;
  std::string _echo;
  std::string _publicAddress;
  bool _echoAsked = false;
  std::string _localAddress;
  bool _connectWanted = false;
  bool _shutdown = false;
  LobbyConnectionState _state = LobbyConnectionState::DISCONNECTED;
  std::string _lastError;
  std::optional<int64_t> _currentMatch;
  std::string _latestCreate;  // transaction id of the newest create still unanswered
  uint64_t _nextRequest = 1;
  std::string _outgoing;
  std::map<std::string, OpenRequest> _open;
  std::vector<LobbyResult> _results;
  std::mt19937_64 _random;
};

}  // namespace lurk
