#pragma once
// Base of everything a scene owns. Each object carries a life token; checked handles hold a
// weak reference to it, so a handle to a destroyed object reads as empty instead of dangling.
#include <memory>

namespace lurk {

class Object {
 public:
  Object() : _life(std::make_shared<char>(0)) {}
  // A copy is a new object with a life of its own.
  Object(const Object&) : _life(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  // False from the moment the object is destroyed (its memory may live until the frame ends).
  bool IsAlive() const { return _life != nullptr; }
  const std::shared_ptr<char>& LifeToken() const { return _life; }

 protected:
  void EndLife() { _life.reset(); }

 private:
  std::shared_ptr<char> _life;
};

}  // namespace lurk
