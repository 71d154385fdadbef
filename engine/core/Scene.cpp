/*
 * Keeps a scene's objects in one owning list and creates, finds, moves and destroys them.
 * Destroyed objects stay in the list until DropDeadObjects erases them, so lookups test IsAlive
 * first. Moving between scenes hands over the owning pointer, and the object's address stays the
 * same.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace lurk {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : _name(std::move(name)), _buildIndex(buildIndex), _path(std::move(path)) {}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
  _objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, name)));
  // Taken before parenting, because afterwards the owning pointer may sit in another scene's list.
  GameObject* o = _objects.back().get();
  if (parent) {
    o->_transform.SetParent(parent, false);  // may move the object into the parent's scene
  } else {
    o->RefreshLiveState();
  }
  return o;
}

GameObject* Scene::Find(const std::string& nameOrPath, bool includeInactive) const {
  const size_t slash = nameOrPath.find('/');
  // Only the first slash splits: "Room/Desk/Lamp" looks for "Desk/Lamp" under each root named
  // "Room" until one has it.
  if (slash != std::string::npos) {
    const std::string rootName = nameOrPath.substr(0, slash);
    for (GameObject* root : RootObjects())
      if (root->name == rootName)
        if (Transform* t = root->transform().Find(nameOrPath.substr(slash + 1));
            t && (includeInactive || t->gameObject().activeInHierarchy()))
          return &t->gameObject();
    return nullptr;
  }
  for (const auto& o : _objects)
    if (o->IsAlive() && o->name == nameOrPath && (includeInactive || o->activeInHierarchy())) return o.get();
  return nullptr;
}

// Returns a separate list, so callers can loop over it while _objects grows or shrinks.
std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : _objects)
    if (o->IsAlive() && !o->transform().parent()) roots.push_back(o.get());
  return roots;
}

void Scene::GoLive() {
  _live = true;
  for (GameObject* root : RootObjects()) root->RefreshLiveState();
}

void Scene::TakeObject(std::unique_ptr<GameObject> object) { _objects.push_back(std::move(object)); }

std::unique_ptr<GameObject> Scene::ReleaseObject(GameObject* object) {
  for (auto& o : _objects)
    if (o.get() == object) {
      std::unique_ptr<GameObject> out = std::move(o);
      // Moving the match out left a null slot; erasing it keeps the others in order.
      _objects.erase(std::remove(_objects.begin(), _objects.end(), nullptr), _objects.end());
      return out;
    }
  return nullptr;
}

void Scene::DropDeadObjects() {
  _objects.erase(std::remove_if(_objects.begin(), _objects.end(),
                                [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); }),
                 _objects.end());
}

void Destroy(GameObject* object) {
  // Null or already destroyed objects are ignored, so destroying twice does nothing more.
  if (object && object->IsAlive()) Engine::Current().DestroyObjectNow(*object);
}

void Destroy(Component* component) {
  if (!component || !component->IsAlive()) return;
  Engine& e = Engine::Current();
  e.DestroyComponentNow(*component);
  e._needsCompaction.push_back(&component->gameObject());
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object || !object->IsAlive()) return;
  Engine& e = Engine::Current();
  // Starting from root() moves the whole tree, even when a child was passed.
  MoveSubtree(object->transform().root().gameObject(), e.PersistentScene());
}

void MoveSubtree(GameObject& root, Scene& target) {
  if (&root.scene() == &target) return;
  std::vector<GameObject*> subtree{&root};
  // The list grows while it is walked, so this uses an index; push_back could invalidate
  // iterators.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  for (GameObject* o : subtree) {
    // The old scene must release the object before _scene changes, since o->scene() is how it is
    // found.
    target.TakeObject(o->scene().ReleaseObject(o));
    o->_scene = &target;
  }
}

}  // namespace lurk
