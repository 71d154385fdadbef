#include "services/lobby/MemoryMatchStore.h"

#include <algorithm>

#include "services/lobby/MatchFilter.h"

namespace lurk {

int64_t MemoryMatchStore::Add(MatchRecord record) {
  record.id = _nextId++;
  _byOwner[record.owner].push_back(record.id);
  int64_t id = record.id;
  _records.emplace(id, std::move(record));
  return id;
}

std::optional<MatchRecord> MemoryMatchStore::Get(int64_t id) const {
  auto it = _records.find(id);
  if (it == _records.end()) return std::nullopt;
  return it->second;
}

bool MemoryMatchStore::Remove(int64_t id) {
  auto it = _records.find(id);
  if (it == _records.end()) return false;
  auto owned = _byOwner.find(it->second.owner);
  if (owned != _byOwner.end()) {
    auto& ids = owned->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) _byOwner.erase(owned);
  }
  _records.erase(it);
  return true;
}

std::optional<std::vector<MatchRecord>> MemoryMatchStore::List(const std::vector<LobbyFilter>& filters,
                                                               uint64_t skip, size_t count,
                                                               uint64_t workBudget) const {
  std::vector<MatchRecord> found;
  uint64_t work = 0;
  for (const auto& [id, record] : _records) {
    if (found.size() >= count) break;
    if (++work > workBudget) return std::nullopt;
    if (!MatchesFilters(record.data, filters, work)) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    found.push_back(record);
  }
  return found;
}

std::vector<int64_t> MemoryMatchStore::OwnedBy(uint64_t owner) const {
  auto it = _byOwner.find(owner);
  return it == _byOwner.end() ? std::vector<int64_t>{} : it->second;
}

size_t MemoryMatchStore::RemoveOwnedBy(uint64_t owner) {
  std::vector<int64_t> ids = OwnedBy(owner);
  for (int64_t id : ids) Remove(id);
  return ids.size();
}

size_t MemoryMatchStore::RemoveCreatedBefore(std::chrono::steady_clock::time_point time) {
  std::vector<int64_t> old;
  for (const auto& [id, record] : _records) {
    if (record.created < time) old.push_back(id);
  }
  for (int64_t id : old) Remove(id);
  return old.size();
}

}  // namespace lurk
