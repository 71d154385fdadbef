#pragma once
// Match records in this process's memory.
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "services/lobby/MatchStore.h"
#include "services/lobby/OwnerIndex.h"

namespace lurk {

class MemoryMatchStore : public MatchStore {
 public:
  int64_t Add(MatchRecord record) override;
  std::optional<MatchRecord> Get(int64_t id) const override;
  bool Remove(int64_t id) override;
  std::optional<std::vector<MatchRecord>> List(const std::vector<LobbyFilter>& filters, uint64_t skip,
                                               size_t count, uint64_t workBudget) const override;
  std::vector<int64_t> OwnedBy(uint64_t owner) const override;
  size_t RemoveOwnedBy(uint64_t owner) override;
  size_t RemoveCreatedBefore(std::chrono::steady_clock::time_point time) override;
  size_t Size() const override { return _records.size(); }

 private:
  int64_t _nextId = 1;
  std::map<int64_t, MatchRecord> _records;  // ordered by id, so by creation
  OwnerIndex _byOwner;
  // Ids by StringIndexKey of each STRING entry, so a look-up by name skips the other records.
  std::unordered_map<std::string, std::set<int64_t>> _byString;
};

}  // namespace lurk
