#pragma once
// Match records in a Redis server shared by several lobby nodes.
//
// Keys (under the prefix, "lurk:" by default):
//   next_id      the one counter every node takes ids from, so ids grow with creation order
//   ids          sorted set of the ids, scored by id: the order lists walk
//   m:<id>       the record, with a time to live this node renews while it lives
//   eq:<k>\n<v>  set of the ids of records with the STRING entry k = v, so a look-up by
//                name reads only the records that have that name
// A record names its node (a random 64-bit number per store) and connection; only that pair
// may destroy it. A node that dies stops renewing, so its records expire; the ids they leave
// in the sorted set are dropped when a list or the heartbeat's sweep meets them.
//
// Every call is one or two round trips with a time-out; while the server cannot be reached a
// call throws MatchStoreUnavailable at once (no waiting), the outage is logged once, and the
// heartbeat reconnects with a growing back-off.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/lobby/MatchStore.h"
#include "services/lobby/OwnerIndex.h"

struct redisContext;
struct redisReply;

namespace lurk {

struct RedisAddress {
  std::string host;
  uint16_t port = 6379;
  int database = 0;
};

// "redis://HOST:PORT[/DB]"; false with a message for anything else.
bool ParseRedisAddress(const std::string& text, RedisAddress& address, std::string& error);

struct RedisStoreOptions {
  RedisAddress address;
  std::string prefix = "lurk:";
  double recordTtlSeconds = 15;     // renewed within every third of it
  double timeoutSeconds = 0.25;     // connect and each command
  double maxBackoffSeconds = 5;     // between reconnection attempts
};

class RedisMatchStore : public MatchStore {
 public:
  explicit RedisMatchStore(RedisStoreOptions options);
  ~RedisMatchStore() override;
  RedisMatchStore(const RedisMatchStore&) = delete;
  RedisMatchStore& operator=(const RedisMatchStore&) = delete;

  int64_t Add(MatchRecord record) override;
  std::optional<MatchRecord> Get(int64_t id) const override;
  bool Remove(int64_t id) override;
  std::optional<std::vector<MatchRecord>> List(const std::vector<LobbyFilter>& filters, uint64_t skip,
                                               size_t count, uint64_t workBudget) const override;
  std::vector<int64_t> OwnedBy(uint64_t owner) const override;
  size_t RemoveOwnedBy(uint64_t owner) override;
  size_t RemoveCreatedBefore(std::chrono::steady_clock::time_point time) override;
  size_t Size() const override;
  void Heartbeat(std::chrono::steady_clock::time_point now) override;
  bool Reachable() const override { return _context != nullptr; }

  uint64_t Node() const { return _node; }

 private:
  struct Local {
    uint64_t owner = 0;
    std::chrono::steady_clock::time_point created;
    std::vector<std::string> indexKeys;  // the eq: sets that name it
  };
  struct Removal {
    int64_t id = 0;
    std::vector<std::string> indexKeys;
  };
  using Reply = std::unique_ptr<redisReply, void (*)(void*)>;

  // Sends the commands in one go and returns their replies; throws MatchStoreUnavailable.
  std::vector<Reply> Run(const std::vector<std::vector<std::string>>& commands) const;
  bool Connect() const;
  void Lost(const std::string& why) const;
  // Stops tracking a record of this node; what it was indexed under.
  Removal Forget(int64_t id);
  std::vector<std::vector<std::string>> RemovalCommands(const std::vector<Removal>& removals) const;
  std::string Key(int64_t id) const;

  RedisStoreOptions _options;
  uint64_t _node = 0;
  std::map<int64_t, Local> _local;  // records created through this node, by id
  OwnerIndex _byOwner;
  std::vector<Removal> _toRemove;   // removals that wait for the server
  // The highest id made or seen, so a server that lost its counter goes on above it.
  mutable int64_t _highestId = 0;
  int64_t _sweepAfter = 0;          // where the sweep for expired ids goes on
  int64_t _renewAfter = 0;          // where the renewal goes on
  std::chrono::steady_clock::time_point _lastRenewal;
  mutable redisContext* _context = nullptr;
  mutable bool _everConnected = false;
  mutable bool _outageLogged = false;
  mutable std::chrono::steady_clock::time_point _outageSince;
  mutable std::chrono::steady_clock::time_point _nextAttempt;
  mutable double _backoffSeconds = 0;
};

}  // namespace lurk
