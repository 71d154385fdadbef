#pragma once
// Handle<T>: a reference to a scene object or component that reads as empty once its target
// is destroyed. T may be an incomplete type as long as the handle is only stored, compared
// or read; constructing one from a pointer needs T complete.
#include <cstddef>
#include <memory>

namespace lurk {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : _target(target) {
    if (target) _life = target->LifeToken();
  }

  T* Get() const { return _life.expired() ? nullptr : _target; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Handle(); }

 private:
  T* _target = nullptr;
  std::weak_ptr<char> _life;
};

}  // namespace lurk
