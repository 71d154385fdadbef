/*
 * Wraps a Bullet dynamics world behind plain body ids. AddBody checks a description and stores it
 * in a WorldBody, from which Build creates the Bullet body; later changes of shape, kind or
 * trigger flag edit the description and build again. Step simulates, then compares the touching
 * pairs with those of the previous step to produce contact and trigger events. Bullet bodies carry
 * a user pointer to their WorldBody, which is how filters, overlap tests, rays and sweeps get back
 * to ids and layers. Removing or disabling a body returns the trigger exits that Step could no
 * longer report.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Mathf.h"

namespace lurk {

namespace {

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 Glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
// Bullet takes x, y, z, w while the glm constructor takes w first; the two conversions must keep
// this difference.
btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat Glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

using Mathf::IsFinite;
bool IsFinite(const glm::quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

bool Positive(float v) { return std::isfinite(v) && v > 0; }

// Sizes within what the physics library computes with: inertia grows with size squared.
bool Size(float v) { return Positive(v) && v <= PHYSICS_MAX_EXTENT; }
bool Within(const glm::vec3& v, float limit) {
  return IsFinite(v) && std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
}

// Makes one key for a pair in either order, with the lower id in the high half: (7, 3) and (3, 7)
// both give 3 * 2^32 + 7. DropPairs takes the halves apart again.
std::uint64_t PairKey(BodyId a, BodyId b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

// One body with its description and the Bullet objects made from it. The Bullet body points to the
// shape, a compound points to inner, and a mesh shape reads the vertex and index arrays. Members
// are destroyed in reverse order of declaration, so rb goes first and the arrays outlive the
// shape; keep that order. The object's address must stay fixed, because rb holds it as user
// pointer.
struct WorldBody {
  BodyId id = NO_BODY;
  BodyDesc desc;
  bool enabled = true;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<int> meshIndices;
  std::vector<btScalar> meshVertices;
  std::unique_ptr<btCollisionShape> inner;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  btVector3 stepStartVelocity{0, 0, 0};  // before the solver ran, for contact reports; 0 unless dynamic
  // layerSource wins over the stored layer whenever it is set; its target must outlive the body.
  int Layer() const { return desc.layerSource ? *desc.layerSource : desc.layer; }
  bool solid() const { return !desc.isTrigger; }
};

// Returns the first problem found. Apart from the centre, only the fields of the given type are
// checked, so a sphere with a zero size passes.
std::string ValidateShape(const ShapeDesc& s) {
  if (!Within(s.center, PHYSICS_MAX_EXTENT)) return "collider centre is not a finite vector within 100 km";
  switch (s.type) {
    case ShapeType::Box:
      if (!Size(s.size.x) || !Size(s.size.y) || !Size(s.size.z))
        return "box collider size must be positive, finite and at most 100 km";
      return "";
    case ShapeType::Sphere:
      if (!Size(s.radius)) return "sphere collider radius must be positive, finite and at most 100 km";
      return "";
    case ShapeType::Capsule:
      if (!Size(s.radius) || !Size(s.height))
        return "capsule collider radius and height must be positive, finite and at most 100 km";
      return "";
    case ShapeType::Mesh:
      if (s.indices.empty() || s.indices.size() % 3 != 0) return "mesh collider needs whole triangles";
      for (std::uint32_t i : s.indices)
        if (i >= s.vertices.size()) return "mesh collider index out of range";
      for (const glm::vec3& v : s.vertices)
        if (!Within(v, PHYSICS_MAX_EXTENT)) return "mesh collider vertex is not finite or beyond 100 km";
      return "";
  }
  return "unknown shape";
}

// The Bullet objects are declared in the order they depend on each other: the world is built from
// the four before it and is destroyed ahead of them.
struct PhysicsWorld::Impl {

  // Pairs are filtered by the collision matrix on the bodies' current layers.
  struct LayerFilter : btOverlapFilterCallback {
    const CollisionMatrix* matrix = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      // Installing a filter callback replaces Bullet's own group and mask test, so it is repeated
      // here before the layers are compared.
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      auto* a = static_cast<WorldBody*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<WorldBody*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      return a && b && matrix->Collides(a->Layer(), b->Layer());
    }
  };

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  std::unordered_map<BodyId, std::unique_ptr<WorldBody>> bodies;
  BodyId nextId = 1;
  bool treesDirty = false;  // bodies were added: rebalance the broadphase before the next step
  // Both ids in a pair always have a body: DropPairs clears a body's entries before it is erased,
  // and Step relies on this when it looks the bodies up.
  std::map<std::uint64_t, std::pair<BodyId, BodyId>> triggerPairs;  // key -> (trigger, other)
  std::set<std::uint64_t> contactPairs;

  WorldBody* Find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }

  // Velocities, forces and impulses reach dynamic bodies only, and only finite ones; they wake
  // the body.
  void Push(BodyId id, const glm::vec3& v, void (btRigidBody::*apply)(const btVector3&)) {
    WorldBody* b = Find(id);
    if (!b || b->desc.kind != BodyKind::Dynamic || !IsFinite(v)) return;
    (b->rb.get()->*apply)(Bt(v));
    b->rb->activate(true);
  }

  static std::unique_ptr<btCollisionShape> MakeInner(WorldBody& b) {
    const ShapeDesc& s = b.desc.shape;
    switch (s.type) {
      case ShapeType::Box:
        return std::make_unique<btBoxShape>(Bt(s.size * 0.5f));
      case ShapeType::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
      case ShapeType::Capsule: {
        // Bullet's capsule height leaves out the caps: height 2 with radius 0.5 gives a cylinder
        // of 1. A height below the diameter clamps to 0, which is a sphere.
        const float cylinder = std::max(0.0f, s.height - 2 * s.radius);
        return std::make_unique<btCapsuleShape>(s.radius, cylinder);
      }
      case ShapeType::Mesh: {
        b.meshVertices.clear();
        for (const glm::vec3& v : s.vertices) {
          // The centre is baked into the vertices here, which is why Build makes no compound for a
          // mesh.
          const glm::vec3 p = v + s.center;
          b.meshVertices.insert(b.meshVertices.end(), {p.x, p.y, p.z});
        }
        b.meshIndices.assign(s.indices.begin(), s.indices.end());
        // Bullet keeps pointers into these arrays instead of copying them, so both vectors must be
        // full before this line and stay unchanged while the shape lives.
        b.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(b.meshIndices.size() / 3), b.meshIndices.data(), 3 * sizeof(int),
            static_cast<int>(s.vertices.size()), b.meshVertices.data(), 3 * sizeof(btScalar));
        return std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
      }
    }
    return nullptr;
  }

  // (Re)creates the Bullet body from the description, keeping pose and velocity.
  void Build(WorldBody& b) {
    // Pose for a first build; an existing body's current pose replaces it, since the description's
    // pose is not updated as the body moves.
    btTransform pose(Bt(b.desc.rotation), Bt(b.desc.position));
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    if (b.rb) {
      pose = b.rb->getWorldTransform();
      linear = b.rb->getLinearVelocity();
      angular = b.rb->getAngularVelocity();
      // The world must let go of the body before it is destroyed, and the body must go before its
      // shapes.
      if (b.rb->isInWorld()) world.removeRigidBody(b.rb.get());
    }
    b.rb.reset();
    b.compound.reset();
    b.inner.reset();
    b.inner = MakeInner(b);
    btCollisionShape* shape = b.inner.get();
    // An off-centre shape goes into a one-child compound, which leaves the body's origin, and so
    // the pose read and written by callers, at the object's origin. RayQuery unwraps the same
    // case.
    if (b.desc.shape.type != ShapeType::Mesh && b.desc.shape.center != glm::vec3(0)) {
      b.compound = std::make_unique<btCompoundShape>(false, 1);
      b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(b.desc.shape.center)), shape);
      shape = b.compound.get();
    }
    const bool dynamic = b.desc.kind == BodyKind::Dynamic;
    const float mass = dynamic ? b.desc.mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b);
    int flags = b.rb->getCollisionFlags();
    if (b.desc.kind == BodyKind::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Contacts are still found but push nothing, so bodies pass through a trigger.
    if (b.desc.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.rb->setCollisionFlags(flags);
    // A kinematic body must not fall asleep, or Bullet would stop deriving its velocity from its
    // moves.
    if (b.desc.kind == BodyKind::Kinematic) b.rb->setActivationState(DISABLE_DEACTIVATION);
    if (dynamic) {
      b.rb->setLinearVelocity(linear);
      b.rb->setAngularVelocity(angular);
    }
    // Rebuilding a disabled body leaves it out of the world until SetEnabled inserts it.
    if (b.enabled) Insert(b);
  }

  // The mask of static and kinematic bodies has both of those groups taken out, so two of them
  // never form a pair, while a dynamic body pairs with whatever the layer filter lets through.
  void Insert(WorldBody& b) {
    // Only pairs with a dynamic body need contacts; triggers and queries find the rest
    // themselves.
    const int fixed = btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter;
    switch (b.desc.kind) {
      case BodyKind::Static:
        world.addRigidBody(b.rb.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ fixed);
        break;
      case BodyKind::Kinematic:
        world.addRigidBody(b.rb.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter ^ fixed);
        break;
      case BodyKind::Dynamic:
        world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        break;
    }
  }

  // Forgets the pairs of a body and returns an Exit for each trigger pair. Contact pairs go
  // silently, so touching again later counts as a new contact. Call it while the body is still in
  // the map, or its user pointer comes out null.
  std::vector<TriggerEvent> DropPairs(BodyId id) {
    std::vector<TriggerEvent> exits;
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
      if (it->second.first == id || it->second.second == id) {
        WorldBody* t = Find(it->second.first);
        WorldBody* o = Find(it->second.second);
        exits.push_back({TriggerEvent::Exit, it->second.first, it->second.second,
                         t ? t->desc.user : nullptr, o ? o->desc.user : nullptr});
        it = triggerPairs.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = contactPairs.begin(); it != contactPairs.end();) {
      if (static_cast<BodyId>(*it >> 32) == id || static_cast<BodyId>(*it & 0xFFFFFFFFu) == id)
        it = contactPairs.erase(it);
      else
        ++it;
    }
    return exits;
  }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
  _impl->filter.matrix = &_matrix;
  _impl->world.getPairCache()->setOverlapFilterCallback(&_impl->filter);
  _impl->world.setGravity(btVector3(0, -9.81f, 0));
  // Static and sleeping bodies keep their bounds; a moved body's bounds are updated in SetPose.
  _impl->world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // The WorldBody objects are destroyed before the Bullet world, being declared after it, so they
  // are taken out first; otherwise the world would be left with dangling pointers.
  for (auto& [id, b] : _impl->bodies)
    if (b->rb && b->rb->isInWorld()) _impl->world.removeRigidBody(b->rb.get());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  if (IsFinite(g)) _impl->world.setGravity(Bt(g));
}

// Checks run in order and the first error stands. On failure nothing is created and NO_BODY is
// returned with the reason in error.
BodyId PhysicsWorld::AddBody(const BodyDesc& desc, std::string& error) {
  error = ValidateShape(desc.shape);
  if (error.empty() && (!Within(desc.position, PHYSICS_MAX_COORDINATE) || !IsFinite(desc.rotation)))
    error = "body pose is not finite or lies beyond 1000 km";
  if (error.empty() && desc.kind == BodyKind::Dynamic && desc.shape.type == ShapeType::Mesh)
    error = "a mesh collider cannot move freely; use a box, sphere or capsule";
  if (error.empty() && desc.kind == BodyKind::Dynamic && !Positive(desc.mass))
    error = "a dynamic body needs a positive mass";
  if (!error.empty()) return NO_BODY;
  auto body = std::make_unique<WorldBody>();
  // Ids count up from 1, which keeps 0 free for NO_BODY.
  body->id = _impl->nextId++;
  body->desc = desc;
  body->desc.rotation = glm::normalize(desc.rotation);
  WorldBody& b = *body;
  _impl->bodies.emplace(b.id, std::move(body));
  _impl->Build(b);
  _impl->treesDirty = true;
  return b.id;
}

std::vector<TriggerEvent> PhysicsWorld::RemoveBody(BodyId id) {
  WorldBody* b = _impl->Find(id);
  if (!b) return {};
  // The exits must be collected before the erase below, while both user pointers can still be
  // read.
  std::vector<TriggerEvent> exits = _impl->DropPairs(id);
  if (b->rb->isInWorld()) _impl->world.removeRigidBody(b->rb.get());
  _impl->bodies.erase(id);
  return exits;
}

bool PhysicsWorld::Exists(BodyId id) const { return _impl->Find(id) != nullptr; }
size_t PhysicsWorld::bodyCount() const { return _impl->bodies.size(); }

// Switches a body on or off without losing its description. Switching off returns the exits
// itself, since Step leaves disabled bodies out and the dropped pairs are no longer compared.
// Repeating the current state does nothing.
std::vector<TriggerEvent> PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  WorldBody* b = _impl->Find(id);
  if (!b || b->enabled == enabled) return {};
  b->enabled = enabled;
  if (enabled) {
    _impl->Insert(*b);
    b->rb->activate(true);
    return {};
  }
  _impl->world.removeRigidBody(b->rb.get());
  return _impl->DropPairs(id);
}

bool PhysicsWorld::SetShape(BodyId id, const ShapeDesc& shape, std::string& error) {
  WorldBody* b = _impl->Find(id);
  // For an unknown id b is null, but error is then non-empty, so the checks after it do not reach
  // b.
  error = b ? ValidateShape(shape) : "no such body";
  if (error.empty() && b->desc.kind == BodyKind::Dynamic && shape.type == ShapeType::Mesh)
    error = "a mesh collider cannot move freely";
  if (!error.empty()) return false;
  b->desc.shape = shape;
  _impl->Build(*b);
  return true;
}

void PhysicsWorld::SetKind(BodyId id, BodyKind kind, float mass) {
  WorldBody* b = _impl->Find(id);
  // Refuses silently what AddBody would reject with an error: a dynamic mesh, or a dynamic body
  // without a positive mass.
  if (!b || (kind == BodyKind::Dynamic && (b->desc.shape.type == ShapeType::Mesh || !Positive(mass)))) return;
  if (b->desc.kind == kind && b->desc.mass == mass) return;
  b->desc.kind = kind;
  b->desc.mass = mass;
  _impl->Build(*b);
}

void PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
  WorldBody* b = _impl->Find(id);
  if (!b || b->desc.isTrigger == isTrigger) return;
  b->desc.isTrigger = isTrigger;
  _impl->Build(*b);
}

void PhysicsWorld::SetMover(BodyId id, bool mover) {
  if (WorldBody* b = _impl->Find(id)) b->desc.mover = mover;
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
  if (WorldBody* b = _impl->Find(id)) b->desc.layer = layer;
}

void PhysicsWorld::RefreshFiltering(BodyId id) {
  WorldBody* b = _impl->Find(id);
  if (!b || !b->enabled) return;
  // Bullet filters a pair when it is formed and then keeps it. Leaving and entering the world
  // drops the old pairs, so new ones form under the current layers.
  _impl->world.removeRigidBody(b->rb.get());
  _impl->Insert(*b);
}

const BodyDesc* PhysicsWorld::Desc(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b ? &b->desc : nullptr;
}

bool PhysicsWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  WorldBody* b = _impl->Find(id);
  // A rotation with a length near 0 cannot be normalised into a usable one.
  if (!b || !IsFinite(position) || !IsFinite(rotation) || glm::length(rotation) < 1e-6f) return false;
  const btTransform pose(Bt(glm::normalize(rotation)), Bt(position));
  b->rb->setWorldTransform(pose);
  // A kinematic body's velocity (which pushes dynamic bodies) comes from the pose change.
  if (b->desc.kind != BodyKind::Kinematic) b->rb->setInterpolationWorldTransform(pose);
  // The world does not refresh the bounds of inactive bodies, so a moved static body would
  // otherwise be searched for at its old place.
  if (b->rb->isInWorld()) _impl->world.updateSingleAabb(b->rb.get());
  // A sleeping body moved into the air would otherwise hang there.
  if (b->desc.kind == BodyKind::Dynamic) b->rb->activate(true);
  return true;
}

glm::vec3 PhysicsWorld::Position(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b ? Glm(b->rb->getWorldTransform().getOrigin()) : glm::vec3(0);
}

glm::quat PhysicsWorld::Rotation(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b ? Glm(b->rb->getWorldTransform().getRotation()) : glm::quat(1, 0, 0, 0);
}

AxisBox PhysicsWorld::Bounds(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b ? ShapeBounds(b->desc.shape, Position(id), Rotation(id)) : AxisBox{};
}

// Grows a box over the shape's extreme points, which are rotated into the world and widened by a
// pad. Pads are radii and stay unrotated, since a ball reaches equally far in all directions.
AxisBox ShapeBounds(const ShapeDesc& s, const glm::vec3& pos, const glm::quat& rotation) {
  const glm::mat3 rot = glm::mat3_cast(rotation);
  AxisBox box{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  auto add = [&](const glm::vec3& local, const glm::vec3& pad) {
    const glm::vec3 p = pos + rot * local;
    box.min = glm::min(box.min, p - pad);
    box.max = glm::max(box.max, p + pad);
  };
  switch (s.type) {
    case ShapeType::Box:
      // The low three bits of i choose the corner's signs: i = 5 gives +x, -y, +z.
      for (int i = 0; i < 8; ++i)
        add(s.center + s.size * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), glm::vec3(0));
      break;
    case ShapeType::Sphere:
      add(s.center, glm::vec3(s.radius));
      break;
    case ShapeType::Capsule: {
      // Distance from the centre to each cap's centre: height 2 and radius 0.5 give 0.5, and the
      // pad of 0.5 then reaches 1 up and down.
      const float half = std::max(0.0f, s.height * 0.5f - s.radius);
      add(s.center + glm::vec3(0, half, 0), glm::vec3(s.radius));
      add(s.center - glm::vec3(0, half, 0), glm::vec3(s.radius));
      break;
    }
    case ShapeType::Mesh:
      for (const glm::vec3& v : s.vertices) add(v + s.center, glm::vec3(0));
      break;
  }
  // A mesh without vertices never calls add, leaving the box inverted; it becomes a point at pos.
  if (box.min.x > box.max.x) return AxisBox{pos, pos};
  return box;
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b ? Glm(b->rb->getLinearVelocity()) : glm::vec3(0);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b ? Glm(b->rb->getAngularVelocity()) : glm::vec3(0);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, const glm::vec3& v) {
  _impl->Push(id, v, &btRigidBody::setLinearVelocity);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& w) {
  _impl->Push(id, w, &btRigidBody::setAngularVelocity);
}

void PhysicsWorld::ApplyForce(BodyId id, const glm::vec3& force) {
  // Bullet gathers forces and applies them in the next step, whereas the impulse calls below
  // change the velocity at once.
  _impl->Push(id, force, &btRigidBody::applyCentralForce);
}

void PhysicsWorld::ApplyTorque(BodyId id, const glm::vec3& torque) {
  _impl->Push(id, torque, &btRigidBody::applyTorque);
}

void PhysicsWorld::ApplyImpulse(BodyId id, const glm::vec3& impulse) {
  _impl->Push(id, impulse, &btRigidBody::applyCentralImpulse);
}

void PhysicsWorld::ApplyTorqueImpulse(BodyId id, const glm::vec3& impulse) {
  _impl->Push(id, impulse, &btRigidBody::applyTorqueImpulse);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
  WorldBody* b = _impl->Find(id);
  return b && b->desc.kind == BodyKind::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId id) {
  if (WorldBody* b = _impl->Find(id); b && b->desc.kind == BodyKind::Dynamic) b->rb->activate(true);
}

void PhysicsWorld::Sleep(BodyId id) {
  WorldBody* b = _impl->Find(id);
  if (!b || b->desc.kind != BodyKind::Dynamic) return;
  // Velocity is zeroed so that the body does not resume its old motion when woken.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->setActivationState(ISLAND_SLEEPING);
}

namespace {

// Collects the bodies a trigger touches. Pairs that could never be reported (nothing moving,
// layers that do not meet, a switched-off body) are refused before the narrow phase: a trigger
// resting against a level's compound walls would otherwise build and throw away its contact
// algorithms every step.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  const WorldBody* trigger;
  const CollisionMatrix* matrix;
  std::vector<const btCollisionObject*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self) return false;
    const auto* other = static_cast<const WorldBody*>(o->getUserPointer());
    return other && other->enabled && (trigger->desc.mover || other->desc.mover) &&
           matrix->Collides(trigger->Layer(), other->Layer());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet also reports points that are close but apart; a positive distance is a gap.
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    // One body can give several contact points but is listed once.
    if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::Step(float dt) {
  // Events of the last step are dropped even when dt is refused, so they are not delivered twice.
  _triggerEvents.clear();
  _contactEvents.clear();
  if (!(dt > 0) || !std::isfinite(dt)) return;
  Impl& im = *_impl;

  // Velocities before the solver: a contact reports how fast the bodies met.
  for (auto& [id, b] : im.bodies)
    b->stepStartVelocity =
        b->enabled && b->desc.kind == BodyKind::Dynamic ? b->rb->getLinearVelocity() : btVector3(0, 0, 0);
  if (im.treesDirty) {
    im.broadphase.optimize();
    im.treesDirty = false;
  }
  // With 0 substeps Bullet advances by exactly dt in one step; the caller already supplies a fixed
  // step.
  im.world.stepSimulation(dt, 0);

  // New solid contacts.
  std::set<std::uint64_t> touching;
  std::vector<ContactEvent> contacts;
  const int manifolds = im.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    auto* a = static_cast<WorldBody*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<WorldBody*>(m->getBody1()->getUserPointer());
    if (!a || !b || !a->solid() || !b->solid()) continue;
    int point = -1;
    // Accepts a gap of up to 0.001, so a body resting with a hair's gap still counts as touching.
    // The last matching point is the one reported.
    for (int p = 0; p < m->getNumContacts(); ++p)
      if (m->getContactPoint(p).getDistance() <= 0.001f) point = p;
    if (point < 0) continue;
    const std::uint64_t key = PairKey(a->id, b->id);
    // Two manifolds may belong to the same pair; the first insert wins. A pair already touching in
    // the last step is recorded but not reported again.
    if (!touching.insert(key).second || im.contactPairs.count(key)) continue;
    const btManifoldPoint& cp = m->getContactPoint(point);
    // If a fell at 5 onto a static b, this reports (0, -5, 0). The velocity after the step would
    // be of no use, as the solver has already stopped the fall.
    contacts.push_back({a->id, b->id, a->desc.user, b->desc.user, Glm(cp.getPositionWorldOnB()),
                        Glm(cp.m_normalWorldOnB), Glm(a->stepStartVelocity) - Glm(b->stepStartVelocity)});
  }
  im.contactPairs = std::move(touching);
  // Sorting by pair key makes the order of reports independent of Bullet's manifold order.
  std::sort(contacts.begin(), contacts.end(),
            [](const ContactEvent& x, const ContactEvent& y) { return PairKey(x.a, x.b) < PairKey(y.a, y.b); });
  _contactEvents = std::move(contacts);

  // Trigger overlaps, tested afresh every step so resting and sleeping bodies still count. Only
  // a pair with a moving body is reported, and moving bodies are few: a trigger that does not
  // move and whose bounds meet no moving body's is not tested at all.
  std::vector<std::pair<btVector3, btVector3>> movers;
  for (auto& [id, b] : im.bodies) {
    if (!b->enabled || !b->desc.mover) continue;
    btVector3 lo, hi;
    b->rb->getCollisionShape()->getAabb(b->rb->getWorldTransform(), lo, hi);
    movers.emplace_back(lo, hi);
  }
  std::map<std::uint64_t, std::pair<BodyId, BodyId>> now;
  for (auto& [id, t] : im.bodies) {
    if (!t->enabled || !t->desc.isTrigger) continue;
    // A trigger that is itself a mover skips this shortcut, because it can be reported against
    // bodies that do not move.
    if (!t->desc.mover) {
      btVector3 lo, hi;
      t->rb->getCollisionShape()->getAabb(t->rb->getWorldTransform(), lo, hi);
      if (std::none_of(movers.begin(), movers.end(),
                       [&](const std::pair<btVector3, btVector3>& m) { return TestAabbAgainstAabb2(lo, hi, m.first, m.second); }))
        continue;
    }
    OverlapCollector collector;
    collector.self = t->rb.get();
    collector.trigger = t.get();
    collector.matrix = &_matrix;
    im.world.contactTest(t->rb.get(), collector);
    for (const btCollisionObject* o : collector.found) {
      auto* other = static_cast<WorldBody*>(o->getUserPointer());
      BodyId trigger = t->id, second = other->id;
      // Two triggers find each other twice, once from each side. Giving the role to the lower id
      // makes both results equal, and emplace drops the second: 4 and 9 give (4, 9) both times.
      if (other->desc.isTrigger && other->id < t->id) std::swap(trigger, second);
      now.emplace(PairKey(trigger, second), std::make_pair(trigger, second));
    }
  }
  // Comparing the two maps gives the events: only in the old one is Exit, in both is Stay, only in
  // the new one is Enter. Exits come first.
  for (auto& [key, pair] : im.triggerPairs)
    if (!now.count(key))
      _triggerEvents.push_back({TriggerEvent::Exit, pair.first, pair.second, im.Find(pair.first)->desc.user,
                                im.Find(pair.second)->desc.user});
  for (auto& [key, pair] : now)
    _triggerEvents.push_back({im.triggerPairs.count(key) ? TriggerEvent::Stay : TriggerEvent::Enter, pair.first,
                              pair.second, im.Find(pair.first)->desc.user, im.Find(pair.second)->desc.user});
  im.triggerPairs = std::move(now);
}

// Ray callbacks that honour the layer mask, the trigger flag and the ignored body, and skip
// bodies that contain the ray's origin.
namespace {

struct RayFilter {
  std::uint32_t mask;
  bool hitTriggers;
  BodyId ignore;
  bool Accept(const btCollisionObject* o) const {
    auto* b = static_cast<const WorldBody*>(o->getUserPointer());
    if (!b || b->id == ignore) return false;
    if (b->desc.isTrigger && !hitTriggers) return false;
    const int layer = b->Layer();
    // Layer 5 passes when bit 5 of the mask is set, so a mask of 32 hits layer 5 alone. The range
    // check comes first because shifting by a negative amount or by 32 and more is undefined.
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
  }
};

struct RayResult {
  const btCollisionObject* object;
  btScalar fraction;
  btVector3 normal;
};

// The nearest hit of one object by the general (GJK) path, used for capsules and meshes.
struct SingleRay : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A hit at the very start means the origin is inside: that body is not hit.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Ray against a box of half extents h centred at the origin of `local`'s frame. Fractions
// are of the whole ray; a ray starting inside the box misses it.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& h, btScalar& fraction,
            btVector3& normal) {
  // Working in the box's frame turns each axis into a pair of planes. The ray is inside the box
  // where the three intervals overlap: tmin is the last entry, tmax the first exit. With half
  // extent 1 and x running from -5 to 5, t1 = 0.4 and t2 = 0.6, so the hit is at x = -1.
  const btTransform inv = pose.inverse();
  const btVector3 o = inv * from, d = inv * to - o;
  btScalar tmin = -BT_LARGE_FLOAT, tmax = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to these planes: dividing would blow up, so the ray either lies between them or
    // misses.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    btScalar t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // tmin at or below 0 means the start is inside or past the box, above 1 that the ray ends before
  // it.
  if (axis < 0 || tmin <= 0 || tmin > 1) return false;
  btVector3 n(0, 0, 0);
  // The face hit looks against the ray: moving towards +x meets the face with normal -x.
  n[axis] = d[axis] > 0 ? -1 : 1;
  fraction = tmin;
  normal = pose.getBasis() * n;
  return true;
}

bool RaySphere(const btVector3& from, const btVector3& to, const btVector3& c, btScalar r, btScalar& fraction,
               btVector3& normal) {
  const btVector3 d = to - from, m = from - c;
  // Solves |m + t d|^2 = r^2, with b being half the usual linear term. From x = -5 to 5 at a unit
  // sphere: a = 100, b = -50, k = 24, disc = 100, t = 0.4.
  const btScalar a = d.dot(d), b = m.dot(d), k = m.dot(m) - r * r;
  if (k <= 0 || a <= 0) return false;  // starts inside
  const btScalar disc = b * b - a * k;
  if (disc < 0) return false;
  // The smaller root is the entry point; the larger is where the ray leaves.
  const btScalar t = (-b - std::sqrt(disc)) / a;
  if (t <= 0 || t > 1) return false;
  fraction = t;
  normal = (m + d * t).normalized();
  return true;
}

// Ray against an upright capsule (cylinder half height hh, radius r) at `pose`.
bool RayCapsule(const btVector3& from, const btVector3& to, const btTransform& pose, btScalar r, btScalar hh,
                btScalar& fraction, btVector3& normal) {
  const btTransform inv = pose.inverse();
  const btVector3 o = inv * from, d = inv * to - o;
  // Nearest point of the capsule's core segment; within r of it, the origin is inside.
  const btVector3 axisPoint(0, std::clamp(o.y(), -hh, hh), 0);
  if ((o - axisPoint).length2() <= r * r) return false;  // starts inside
  btScalar best = BT_LARGE_FLOAT;
  btVector3 n(0, 0, 0);
  const btScalar a = d.x() * d.x() + d.z() * d.z();
  // A ray parallel to the axis has no side hit; only the caps can stop it.
  if (a > 1e-12f) {
    const btScalar b = o.x() * d.x() + o.z() * d.z(), c = o.x() * o.x() + o.z() * o.z() - r * r;
    const btScalar disc = b * b - a * c;
    if (disc >= 0) {
      const btScalar t = (-b - std::sqrt(disc)) / a;
      const btScalar y = o.y() + t * d.y();
      // The quadratic describes an endless cylinder, so hits beyond the cylinder part are dropped
      // and left to the cap spheres.
      if (t > 0 && y >= -hh && y <= hh) {
        best = t;
        n = btVector3(o.x() + t * d.x(), 0, o.z() + t * d.z()) / r;
      }
    }
  }
  // The caps are tested as whole spheres. Their inner halves lie inside the capsule, so a ray from
  // outside meets the real surface first and the smaller t wins.
  for (btScalar cap : {-hh, hh}) {
    btScalar t;
    btVector3 cn;
    if (RaySphere(o, o + d, btVector3(0, cap, 0), r, t, cn) && t < best) {
      best = t;
      n = cn;
    }
  }
  // best keeps its huge start value on a miss, so this one test covers both no hit and a hit past
  // the end.
  if (best > 1) return false;
  fraction = best;
  normal = pose.getBasis() * n;
  return true;
}

// Walks the broadphase along the ray and keeps each accepted object's nearest hit. Boxes and
// spheres and capsules are solved directly; meshes go through Bullet's ray test.
struct RayQuery : btBroadphaseRayCallback {
  RayFilter filter;
  btVector3 from, to;
  std::vector<RayResult> hits;

  RayQuery(const btVector3& f, const btVector3& t, RayFilter rf) : filter(rf), from(f), to(t) {
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // The tree walk uses the inverse direction; a zero component gets a huge number instead of a
      // division by zero.
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter.Accept(o)) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    btTransform pose = o->getWorldTransform();
    // Undoes the wrapping Build does for off-centre shapes, so these are also solved directly, at
    // their shifted pose.
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      if (compound->getNumChildShapes() == 1) {
        pose = pose * compound->getChildTransform(0);
        shape = compound->getChildShape(0);
      }
    }
    btScalar fraction;
    btVector3 normal;
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        if (RayBox(from, to, pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), fraction,
                   normal))
          hits.push_back({o, fraction, normal});
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        if (RaySphere(from, to, pose.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), fraction,
                      normal))
          hits.push_back({o, fraction, normal});
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto* capsule = static_cast<const btCapsuleShape*>(shape);
        if (RayCapsule(from, to, pose, capsule->getRadius(), capsule->getHalfHeight(), fraction, normal))
          hits.push_back({o, fraction, normal});
        break;
      }
      default: {
        SingleRay single(from, to);
        const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), single);
        if (single.hasHit()) hits.push_back({o, single.m_closestHitFraction, single.m_hitNormalWorld});
      }
    }
    return true;
  }
};

}  // namespace

namespace {

// The ray's end points, or false when the input cannot make a ray.
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& distance) {
  // NaN needs its own test, as it would slip through the comparison with 0.
  if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0) return false;
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return false;
  // An infinite distance, the default of Physics::Raycast, would give an end point that is not
  // finite, so the ray is cut at 1e6.
  distance = std::min(maxDistance, 1e6f);
  dir = direction / len;
  return true;
}

RayHit ToHit(const RayResult& r, const glm::vec3& origin, const glm::vec3& dir, float distance) {
  auto* b = static_cast<const WorldBody*>(r.object->getUserPointer());
  // The fraction is scaled by the cut distance, the same one used for the end point: 0.4 of a ray
  // of 10 is a distance of 4.
  return {b->id, b->desc.user, origin + dir * (r.fraction * distance), glm::normalize(Glm(r.normal)),
          r.fraction * distance};
}

}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t mask, bool hitTriggers, RayHit& hit, BodyId ignore) const {
  hit = {};
  glm::vec3 dir;
  float distance;
  if (!RayEnds(origin, direction, maxDistance, dir, distance)) return false;
  RayQuery query(Bt(origin), Bt(origin + dir * distance), RayFilter{mask, hitTriggers, ignore});
  _impl->broadphase.rayTest(query.from, query.to, query);
  const RayResult* best = nullptr;
  for (const RayResult& r : query.hits)
    if (!best || r.fraction < best->fraction) best = &r;
  if (!best) return false;
  hit = ToHit(*best, origin, dir, distance);
  return true;
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance, std::uint32_t mask, bool hitTriggers) const {
  std::vector<RayHit> out;
  glm::vec3 dir;
  float distance;
  if (!RayEnds(origin, direction, maxDistance, dir, distance)) return out;
  RayQuery query(Bt(origin), Bt(origin + dir * distance), RayFilter{mask, hitTriggers, NO_BODY});
  _impl->broadphase.rayTest(query.from, query.to, query);
  for (const RayResult& r : query.hits) out.push_back(ToHit(r, origin, dir, distance));
  // Equal distances are ordered by body id, so the result does not depend on tree order.
  std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.body < b.body);
  });
  return out;
}

namespace {

// Keeps the first solid surface a swept capsule runs into. Bodies are filtered by the collision
// matrix for the given layer, not by a mask, and triggers are left out.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const CollisionMatrix* matrix;
  int layer;
  BodyId ignore;
  btVector3 direction;
  const btCollisionObject* object = nullptr;
  btVector3 normal, point;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* b = static_cast<const WorldBody*>(
        static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    return b && b->id != ignore && !b->desc.isTrigger && matrix->Collides(layer, b->Layer());
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // For a capsule standing on a floor and moving sideways, normal (0, 1, 0) and direction (1, 0,
    // 0) give 0, so the floor does not block it.
    if (n.dot(direction) >= 0) return m_closestHitFraction;  // moving away from this surface
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      object = r.m_hitCollisionObject;
      normal = n;
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }
};

}  // namespace

bool PhysicsWorld::SweepCapsule(float radius, float height, const glm::vec3& from, const glm::vec3& to, int layer,
                                BodyId ignore, RayHit& hit) const {
  hit = {};
  if (!IsFinite(from) || !IsFinite(to) || !Positive(radius) || !Positive(height)) return false;
  const glm::vec3 delta = to - from;
  const float distance = glm::length(delta);
  if (distance < 1e-7f) return false;
  btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
  SweepCallback cb;
  cb.matrix = &_matrix;
  cb.layer = layer;
  cb.ignore = ignore;
  cb.direction = Bt(delta / distance);
  // Both rotations are the identity, so the capsule stays upright during the sweep, with from and
  // to as its centre.
  const btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(to));
  _impl->world.convexSweepTest(&capsule, a, b, cb, 0.0f);
  if (!cb.object) return false;
  auto* body = static_cast<const WorldBody*>(cb.object->getUserPointer());
  hit.body = body->id;
  hit.user = body->desc.user;
  hit.point = Glm(cb.point);
  hit.normal = glm::normalize(Glm(cb.normal));
  // The distance the centre travels before contact: fraction 0.25 of a sweep of length 4 gives 1.
  hit.distance = cb.m_closestHitFraction * distance;
  return true;
}

}  // namespace lurk
