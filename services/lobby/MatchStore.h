#pragma once
// Where the lobby keeps its match records. In memory for one lobby node; a shared store lets
// several nodes answer from the same records.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/wire/LobbyRequest.h"
#include "services/lobby/MatchRecord.h"

namespace lurk {

class MatchStore {
 public:
  virtual ~MatchStore() = default;

  // Stores the record under a new id (ids grow with creation order) and returns the id.
  virtual int64_t Add(MatchRecord record) = 0;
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
  virtual size_t RemoveOwnedBy(uint64_t owner) = 0;
  virtual size_t RemoveCreatedBefore(std::chrono::steady_clock::time_point time) = 0;
  virtual size_t Size() const = 0;
};

}  // namespace lurk
