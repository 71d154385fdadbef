#pragma once
// Where the lobby keeps its match records. In memory for one lobby node; a shared store lets
// several nodes answer from the same records.
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/wire/LobbyRequest.h"
#include "services/lobby/MatchRecord.h"

namespace lurk {

// Thrown by a shared store while it cannot reach its server; the lobby answers the request
// with STORE_UNAVAILABLE and carries on.
class MatchStoreUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MatchStore {
 public:
  virtual ~MatchStore() = default;

  // Stores the record under a new id (ids grow with creation order) and returns the id.
  virtual int64_t Add(MatchRecord record) = 0;
  // The record's `owner` is the connection of this lobby node that created it, or 0 when
  // another node's connection did (connection ids start at 1).
  virtual std::optional<MatchRecord> Get(int64_t id) const = 0;
  virtual bool Remove(int64_t id) = 0;
  // Records passing every filter, oldest first, after skipping `skip` of them; std::nullopt
  // when finding them would cost more than `workBudget` (records looked at plus bytes of data
  // judged, see MatchFilter.h), so one request cannot hold the lobby up.
  virtual std::optional<std::vector<MatchRecord>> List(const std::vector<LobbyFilter>& filters,
                                                       uint64_t skip, size_t count,
                                                       uint64_t workBudget) const = 0;
  // Ids of the owner's records, oldest first.
  virtual std::vector<int64_t> OwnedBy(uint64_t owner) const = 0;
  // Never throws: a shared store that cannot reach its server removes them once it can
  // (their time to live ends them meanwhile).
  virtual size_t RemoveOwnedBy(uint64_t owner) = 0;
  // Of the records created through this node.
  virtual size_t RemoveCreatedBefore(std::chrono::steady_clock::time_point time) = 0;
  virtual size_t Size() const = 0;
  // Called a few times a second: a shared store renews its records' time to live and
  // reconnects after an outage. Never throws.
  virtual void Heartbeat(std::chrono::steady_clock::time_point) {}
  // False while a shared store cannot reach its server.
  virtual bool Reachable() const { return true; }
};

}  // namespace lurk
