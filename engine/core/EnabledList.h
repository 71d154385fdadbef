#pragma once
// The live, enabled components of one kind, kept by their OnEnable/OnDisable so the renderer and
// the terrain walk short lists instead of every object of every scene. Entries are checked handles: a
// component freed without being disabled (its engine went away) simply drops out.
#include <algorithm>
#include <vector>

#include "engine/core/Handle.h"

namespace lurk {

template <class T>
class EnabledList {
 public:
  // The one list of this kind in the process.
  static EnabledList& Shared() {
    static EnabledList list;
    return list;
  }

  void Add(T* item) {
    Prune();
    for (const Handle<T>& h : _items) {
      if (h.Get() == item) return;
    }
    _items.emplace_back(item);
  }
  void Remove(T* item) {
    _items.erase(std::remove_if(_items.begin(), _items.end(),
                                [item](const Handle<T>& h) { return h.Get() == nullptr || h.Get() == item; }),
                 _items.end());
  }
  // In the order they were enabled; a copy, so callers may enable and disable while walking it.
  std::vector<T*> items() {
    Prune();
    std::vector<T*> out;
    out.reserve(_items.size());
    for (const Handle<T>& h : _items) out.push_back(h.Get());
    return out;
  }
  // The same into `out`, which keeps its storage: for lists walked every frame.
  void ItemsInto(std::vector<T*>& out) {
    Prune();
    out.clear();
    for (const Handle<T>& h : _items) out.push_back(h.Get());
  }
  T* First() {
    Prune();
    return _items.empty() ? nullptr : _items.front().Get();
  }

 private:
  void Prune() {
    _items.erase(std::remove_if(_items.begin(), _items.end(), [](const Handle<T>& h) { return h.Get() == nullptr; }),
                 _items.end());
  }
  std::vector<Handle<T>> _items;
};

}  // namespace lurk
