#pragma once
// A piece of behaviour or data attached to a GameObject.
#include "engine/core/Object.h"

namespace lurk {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;
  Component(const Component&) = default;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* _gameObject = nullptr;
};

}  // namespace lurk
