/*
 * Keeps an object's behaviours in step with whether the object is live, meaning that its scene is
 * live and that it and its parents are active. Activation and parent changes lead to
 * RefreshLiveState, which compares the new state with _wasLive, passes a change on to the engine
 * for each behaviour and then goes down the children. Attach does the same for one component added
 * later.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace lurk {

Transform& Component::transform() const { return _gameObject->transform(); }

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), _scene(&scene), _transform(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &_transform; t; t = t->parent())
    if (!t->gameObject()._activeSelf) return false;
  return IsAlive();
}

void GameObject::SetActive(bool value) {
  if (_activeSelf == value || !IsAlive()) return;
  _activeSelf = value;
  RefreshLiveState();
}

void GameObject::OnParentChanged() {
  // A child follows its new parent's scene, so it is loaded and unloaded with it.
  if (Transform* p = _transform.parent(); p && &p->gameObject().scene() != _scene)
    MoveSubtree(*this, p->gameObject().scene());
  // Needed within the same scene too, since the new parent may be inactive.
  RefreshLiveState();
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->_gameObject = this;
  _components.push_back(std::move(component));
  // On an object that is not live yet, Awake waits for RefreshLiveState.
  if (_wasLive) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      b->_awake = true;
      b->Awake();
      // Awake may have destroyed or disabled the component or switched the object off, so the
      // state is read again.
      if (b->IsAlive() && b->_enabled && _wasLive) Engine::Current().MakeLive(*b);
    }
  }
  return c;
}

void GameObject::RefreshLiveState() {
  if (!IsAlive()) return;
  const bool live = _scene->isLive() && activeInHierarchy();
  if (live != _wasLive) {
    _wasLive = live;
    Engine& engine = Engine::Current();
    // Index loops: callbacks may add components to this object.
    for (size_t i = 0; i < _components.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(_components[i].get());
      if (!b || !b->IsAlive()) continue;
      if (live) {
        if (!b->_awake) {
          b->_awake = true;
          b->Awake();
        }
        if (b->IsAlive() && b->_enabled && _wasLive) engine.MakeLive(*b);
      } else {
        engine.MakeNotLive(*b);
        engine.StopRoutinesOf(*b);
      }
      // Whatever changed the state has already dealt with the rest, so going on would apply an
      // outdated one.
      if (_wasLive != live) return;  // a callback changed this object's state again
    }
  }
  const std::vector<Transform*> children = _transform.children();
  // Walks a copy, because callbacks may move children to another parent.
  for (Transform* child : children) child->gameObject().RefreshLiveState();
}

GameObject* GameObject::Find(const std::string& nameOrPath) {
  Engine& e = Engine::Current();
  if (GameObject* o = e.ActiveScene().Find(nameOrPath)) return o;
  return e.PersistentScene().Find(nameOrPath);
}

GameObject* GameObject::FindWithTag(const std::string& t) {
  auto all = FindGameObjectsWithTag(t);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
  std::vector<GameObject*> out;
  Engine& e = Engine::Current();
  for (Scene* s : {&e.ActiveScene(), &e.PersistentScene()})
    for (const auto& o : s->objects())
      if (o->IsAlive() && o->tag == t && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

}  // namespace lurk
