#pragma once
// A scene owns its objects. One scene is active at a time; objects kept across loads live in
// the engine's persistent scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace lurk {

class Scene {
 public:
  Scene(std::string name, int buildIndex = -1, std::string path = "");
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return _name; }
  int buildIndex() const { return _buildIndex; }
  const std::string& path() const { return _path; }
  // Live: objects in it get their callbacks. A scene being loaded is not live yet.
  bool isLive() const { return _live; }

  GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
  // First active object with this name, or the object at a '/'-separated path from a root.
  GameObject* Find(const std::string& nameOrPath, bool includeInactive = false) const;
  std::vector<GameObject*> RootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : _objects)
      if (o->IsAlive() && (includeInactive || o->activeInHierarchy()))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : _objects)
      if (o->IsAlive() && (includeInactive || o->activeInHierarchy()))
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    return out;
  }

 private:
  friend class Engine;
  friend class GameObject;
  friend void MoveSubtree(GameObject&, Scene&);
  void GoLive();
  void TakeObject(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> ReleaseObject(GameObject* object);
  void DropDeadObjects();

  std::string _name;
  int _buildIndex;
  std::string _path;
  bool _live = false;
  std::vector<std::unique_ptr<GameObject>> _objects;
};

// Destroys at once as far as the game can tell: callbacks run (OnDisable, OnDestroy), handles
// read empty and finds skip it; the memory goes at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Moves a root object (with its children) to the persistent scene.
void DontDestroyOnLoad(GameObject* object);
// Moves an object and its children into another scene's ownership (no callbacks; the caller
// refreshes the live state after re-parenting).
void MoveSubtree(GameObject& root, Scene& target);

}  // namespace lurk
