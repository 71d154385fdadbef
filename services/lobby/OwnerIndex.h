#pragma once
// Which record ids each connection owns, oldest first: what a store needs to replace a
// connection's oldest record and to drop them all when it closes.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lurk {

class OwnerIndex {
 public:
  void Add(uint64_t owner, int64_t id) { _ids[owner].push_back(id); }

  void Remove(uint64_t owner, int64_t id) {
    auto it = _ids.find(owner);
    if (it == _ids.end()) return;
    std::vector<int64_t>& ids = it->second;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    if (ids.empty()) _ids.erase(it);
  }

  std::vector<int64_t> Of(uint64_t owner) const {
    auto it = _ids.find(owner);
    return it == _ids.end() ? std::vector<int64_t>{} : it->second;
  }

 private:
  std::unordered_map<uint64_t, std::vector<int64_t>> _ids;
};

}  // namespace lurk
