/*
 * Keeps game objects and the physics world in step. A fixed step first pushes changed transforms
 * and layers into the bodies, then steps the world, writes dynamic poses back to the transforms
 * and finally calls the contact and trigger callbacks. Colliders are held as raw pointers that Add
 * and Remove keep current, and they cache the pose, layer and stamp last synchronised so that
 * unchanged ones cost little.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace lurk {

namespace {

PhysicsSystem* current = nullptr;

void Deliver(const TriggerEvent& e) {
  auto* trigger = static_cast<Collider*>(e.triggerUser);
  auto* other = static_cast<Collider*>(e.otherUser);
  // Two colliders on one object do not report to each other.
  if (!trigger || !other || &trigger->gameObject() == &other->gameObject()) return;
  auto call = [&e](Collider* self, Collider* them) {
    // An object on its way out (deactivated or destroyed) hears nothing more.
    if (!self->gameObject().IsAlive() || !self->gameObject().activeInHierarchy()) return;
    self->gameObject().ForEachLiveBehaviour([&](Behaviour& b) {
      switch (e.kind) {
        case TriggerEvent::Enter: b.OnTriggerEnter(them); break;
        case TriggerEvent::Stay: b.OnTriggerStay(them); break;
        case TriggerEvent::Exit: b.OnTriggerExit(them); break;
      }
    });
  };
  call(trigger, other);
  // The checks inside call run again for this side, as the first side's callbacks may have
  // deactivated it.
  call(other, trigger);
}

}  // namespace

PhysicsSystem::PhysicsSystem() : _world(std::make_shared<PhysicsWorld>()) {
  // Set before the Attach calls below, so code that looks up Current() finds this system.
  current = this;
  if (!Engine::Exists()) return;
  Engine& engine = Engine::Current();
  engine.AddSystem(this);
  for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
    for (Collider* c : scene->FindObjectsOfType<Collider>())
      if (c->isActiveAndEnabled()) c->Attach();
}

PhysicsSystem::~PhysicsSystem() {
  if (Engine::Exists()) Engine::Current().RemoveSystem(this);
  // The world goes with the system; its colliders forget their bodies so they can join a
  // later system when enabled again.
  for (Collider* c : _colliders) {
    c->_body = NO_BODY;
    c->_world.reset();
  }
  // A system created later may have taken over current, and then it must keep it.
  if (current == this) current = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return current; }

void PhysicsSystem::Add(Collider* c) { _colliders.push_back(c); }

void PhysicsSystem::Remove(Collider* c) {
  auto it = std::find(_colliders.begin(), _colliders.end(), c);
  // Order is not kept: the last entry fills the gap, so nothing is shifted.
  if (it != _colliders.end()) {
    *it = _colliders.back();
    _colliders.pop_back();
  }
}

void PhysicsSystem::SyncTransforms() {
  const Transform::ReadOnlyPass pass;  // colliders share parents: each is checked once
  for (size_t i = 0; i < _colliders.size(); ++i) {
    Collider* c = _colliders[i];
    const Transform& t = c->transform();
    if (c->gameObject().layer != c->_lastLayer) {
      c->_lastLayer = c->gameObject().layer;
      // Existing broadphase pairs were filtered by the old layer; this makes them be tested again.
      _world->RefreshFiltering(c->_body);
    }
    // Most colliders (the building) never move: one check of the transform's stamp skips them.
    const unsigned long long stamp = t.worldStamp();
    if (stamp == c->_lastWorldStamp) continue;
    c->_lastWorldStamp = stamp;
    const glm::vec3 scale = t.lossyScale();
    if (scale != c->_lastScale) c->ShapeChanged();
    const glm::vec3 p = t.position();
    const glm::quat r = t.rotation();
    // OnPhysicsStep stores the pose it writes back, so a body moved only by the simulation
    // compares equal here. Calling SetPose for it would wake it every step.
    if (p != c->_lastPosition || r != c->_lastRotation) {
      c->_lastPosition = p;
      c->_lastRotation = r;
      _world->SetPose(c->_body, p, r);
    }
  }
}

void PhysicsSystem::OnPhysicsStep(float fixedDeltaTime) {
  SyncTransforms();
  _world->Step(fixedDeltaTime);

  for (size_t i = 0; i < _colliders.size(); ++i) {
    Collider* c = _colliders[i];
    const BodyDesc* d = _world->Desc(c->_body);
    if (!d || d->kind != BodyKind::Dynamic) continue;
    Transform& t = c->transform();
    t.SetPosition(_world->Position(c->_body));
    t.SetRotation(_world->Rotation(c->_body));
    // Read back from the transform rather than the world, because a trip through parent transforms
    // can round the values, which would look like a move in the next sync.
    c->_lastPosition = t.position();
    c->_lastRotation = t.rotation();
  }

  // Callbacks may destroy or disable colliders: every report is checked against the world
  // before it is delivered.
  const std::vector<ContactEvent> contacts = _world->contactEvents();
  for (const ContactEvent& e : contacts) {
    if (!_world->Exists(e.a) || !_world->Exists(e.b)) continue;
    auto* a = static_cast<Collider*>(e.userA);
    auto* b = static_cast<Collider*>(e.userB);
    if (&a->gameObject() == &b->gameObject()) continue;
    // relativeVelocity is a minus b, so a receives the negated value: the other object's velocity
    // as seen from itself. The normal already points towards a.
    const Collision forA{b, &b->gameObject(), e.point, e.normal, -e.relativeVelocity};
    a->gameObject().ForEachLiveBehaviour([&](Behaviour& x) { x.OnCollisionEnter(forA); });
    // The first object's callbacks may have removed either body, so both are looked up again.
    if (!_world->Exists(e.a) || !_world->Exists(e.b)) continue;
    const Collision forB{a, &a->gameObject(), e.point, -e.normal, e.relativeVelocity};
    b->gameObject().ForEachLiveBehaviour([&](Behaviour& x) { x.OnCollisionEnter(forB); });
  }
  const std::vector<TriggerEvent> triggers = _world->triggerEvents();
  for (const TriggerEvent& e : triggers)
    if (_world->Exists(e.trigger) && _world->Exists(e.other)) Deliver(e);
}

void PhysicsSystem::Dispatch(const std::vector<TriggerEvent>& events) {
  for (const TriggerEvent& e : events) Deliver(e);
}

}  // namespace lurk
