#pragma once
// A scene object: a name, a tag, a layer, an active flag, a Transform and its components.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace lurk {

class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }
  Scene& scene() const { return *_scene; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool CompareTag(const std::string& t) const { return tag == t; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Takes ownership; calls Awake and OnEnable at once when the object is live and active.
  Component* Attach(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

  // Calls f(Behaviour&) for each live behaviour of this object (used for contact callbacks).
  template <class F>
  void ForEachLiveBehaviour(F&& f) {
    for (size_t i = 0; i < _components.size(); ++i)
      if (auto* b = dynamic_cast<Behaviour*>(_components[i].get()); b && b->isActiveAndEnabled())
        f(*b);
  }

  // The first active object with this name (or '/'-separated path from a root) in the
  // active scene or among the objects kept across loads.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class Scene;
  friend class Transform;
  friend class Engine;
  friend class Behaviour;
  friend void MoveSubtree(GameObject&, Scene&);
  friend GameObject* InstantiatePrefab(const std::string&, Transform*, std::string&);
  friend bool LoadSceneText(const std::string&, const std::string&, Scene&, std::string&);
  GameObject(Scene& scene, std::string objectName);

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : _transform.children())
      child->gameObject().CollectInChildren(out, includeInactive);
  }

  void OnParentChanged();
  // Brings callbacks in line with whether the object is now active in a live scene.
  void RefreshLiveState();

  Scene* _scene;
  Transform _transform;
  bool _activeSelf = true;
  bool _wasLive = false;  // active in the hierarchy of a live scene, as last announced
  std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}

}  // namespace lurk
