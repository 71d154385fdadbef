/*
 * Holds the records in a map ordered by id, with two indexes beside it, by owner and by string
 * entry, which Add and Remove keep in step. List walks either the ids of one indexed entry or the
 * whole map, both in id order, and judges each record the same way. The bulk removals go through
 * Remove, so an index keeps no id whose record is gone.
 */
#include "services/lobby/MemoryMatchStore.h"

#include "services/lobby/MatchFilter.h"

namespace lurk {

int64_t MemoryMatchStore::Add(MatchRecord record) {
  record.id = _nextId++;
  _byOwner.Add(record.owner, record.id);
  for (const LobbyEntry& entry : record.data) {
    if (entry.type == LobbyValueType::STRING) _byString[StringIndexKey(entry)].insert(record.id);
  }
  // Copied out because the record is moved into the map on the next line.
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
  _byOwner.Remove(it->second.owner, id);
  for (const LobbyEntry& entry : it->second.data) {
    if (entry.type != LobbyValueType::STRING) continue;
    auto indexed = _byString.find(StringIndexKey(entry));
    // A record with the same key and value twice was indexed once, so an earlier turn of this loop
    // may already have dropped the set.
    if (indexed == _byString.end()) continue;
    indexed->second.erase(id);
    if (indexed->second.empty()) _byString.erase(indexed);
  }
  _records.erase(it);
  return true;
}

std::optional<std::vector<MatchRecord>> MemoryMatchStore::List(const std::vector<LobbyFilter>& filters,
                                                               uint64_t skip, size_t count,
                                                               uint64_t workBudget) const {
  std::vector<MatchRecord> found;
  uint64_t work = 0;
  bool overBudget = false;
  // False when the budget is spent or the page is full.
  auto judge = [&](const MatchRecord& record) {
    // A full page ends the walk before more work is charged, so it is not mistaken for a spent
    // budget.
    if (found.size() >= count) return false;
    if (++work > workBudget) {
      overBudget = true;
      return false;
    }
    if (!MatchesFilters(record.data, filters, work)) return true;
    if (skip > 0) {
      --skip;
      return true;
    }
    found.push_back(record);
    return true;
  };
  if (const LobbyFilter* indexed = IndexedFilter(filters)) {
    auto candidates = _byString.find(StringIndexKey(indexed->entry));
    if (candidates != _byString.end()) {
      for (int64_t id : candidates->second) {
        // at() throws for an unknown id, so this relies on the index and the map agreeing.
        if (!judge(_records.at(id))) break;
      }
    }
  } else {
    for (const auto& [id, record] : _records) {
      if (!judge(record)) break;
    }
  }
  if (overBudget) return std::nullopt;
  return found;
}

std::vector<int64_t> MemoryMatchStore::OwnedBy(uint64_t owner) const {
  return _byOwner.Of(owner);
}

size_t MemoryMatchStore::RemoveOwnedBy(uint64_t owner) {
  std::vector<int64_t> ids = OwnedBy(owner);
  for (int64_t id : ids) Remove(id);
  return ids.size();
}

size_t MemoryMatchStore::RemoveCreatedBefore(std::chrono::steady_clock::time_point time) {
  // Ids are gathered first because Remove erases from the map being walked.
  std::vector<int64_t> old;
  for (const auto& [id, record] : _records) {
    if (record.created < time) old.push_back(id);
  }
  for (int64_t id : old) Remove(id);
  return old.size();
}

}  // namespace lurk
