/*
 * Ties a component to one body in the physics world. Enabling attaches it: shape, kind, mass and
 * pose go into a BodyDesc, and the system starts tracking the collider. Disabling or destroying
 * detaches it and reports the trigger exits this causes. While attached, setters pass changes to
 * the body; the _last fields hold the pose, scale and layer last recorded for it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace lurk {

// The derived part is already gone here, so the body is removed without handing exit events to
// listeners.
Collider::~Collider() { Detach(false); }

void Collider::OnEnable() { Attach(); }
void Collider::OnDisable() { Detach(true); }
void Collider::OnDestroy() { Detach(true); }

void Collider::SetTrigger(bool value) {
  if (_isTrigger == value) return;
  _isTrigger = value;
  if (auto world = _world.lock(); world && _body) world->SetTrigger(_body, value);
}

void Collider::SetCenter(const glm::vec3& value) { SetShapeField(_center, &ShapeDesc::center, value); }

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled rigidbody counts as none, so the collider then behaves as if it had no rigidbody.
  Rigidbody* rb = GetComponent<Rigidbody>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

bool Collider::IsMover() const { return attachedRigidbody() != nullptr; }

BodyKind Collider::Kind() const {
  if (Rigidbody* rb = attachedRigidbody()) return rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
  // A mover without a rigidbody, such as CharacterController, becomes kinematic rather than
  // static.
  return IsMover() ? BodyKind::Kinematic : BodyKind::Static;
}

AxisBox Collider::bounds() const {
  return ShapeBounds(Shape(), transform().position(), transform().rotation());
}

void Collider::Attach() {
  // Makes repeated calls harmless: OnEnable and ShapeChanged can both lead here.
  if (_body) return;
  PhysicsSystem* system = PhysicsSystem::Current();
  if (!system) {
    _problem = "no physics system is running";
    return;
  }
  BodyDesc d;
  d.shape = Shape();
  d.kind = Kind();
  if (Rigidbody* rb = attachedRigidbody()) d.mass = rb->mass();
  d.isTrigger = _isTrigger;
  d.mover = IsMover();
  // Passes the address of the layer, not its value, so the GameObject has to outlive the body.
  d.layerSource = &gameObject().layer;
  d.position = transform().position();
  d.rotation = transform().rotation();
  d.user = this;
  _body = system->world().AddBody(d, _problem);
  if (!_body) {
    Log::Warning(gameObject().name + ": collider left out of the physics world: " + _problem);
    return;
  }
  _problem.clear();
  // Held weakly, so a collider never keeps a world alive after its system has let it go.
  _world = system->sharedWorld();
  _lastPosition = d.position;
  _lastRotation = d.rotation;
  _lastScale = transform().lossyScale();
  _lastLayer = gameObject().layer;
  system->Add(this);
}

void Collider::Detach(bool dispatchExits) {
  if (!_body) return;
  const BodyId id = _body;
  // Cleared before the exits are dispatched, so a listener that disables this collider again finds
  // nothing left to detach.
  _body = NO_BODY;
  std::shared_ptr<PhysicsWorld> world = _world.lock();
  _world.reset();
  if (!world) return;
  const std::vector<TriggerEvent> exits = world->RemoveBody(id);
  PhysicsSystem* system = PhysicsSystem::Current();
  // The current system may be gone or run another world; only the one that owns this body's world
  // is told.
  if (system && system->sharedWorld() == world) {
    system->Remove(this);
    if (dispatchExits) system->Dispatch(exits);
  }
}

void Collider::RefreshKind() {
  std::shared_ptr<PhysicsWorld> world = _world.lock();
  if (!world || !_body) return;
  Rigidbody* rb = attachedRigidbody();
  world->SetKind(_body, Kind(), rb ? rb->mass() : 1.0f);
  world->SetMover(_body, IsMover());
  // The world may keep a different kind than the one asked for, so the result is read back.
  if (world->Desc(_body)->kind != Kind())
    Log::Warning(gameObject().name + ": this collider cannot move freely (mesh colliders stay static)");
}

bool Collider::AcceptShape(const ShapeDesc& shape) const {
  const std::string error = ValidateShape(shape);
  if (error.empty()) return true;
  Log::Warning(gameObject().name + ": collider change refused: " + error);
  return false;
}

void Collider::ShapeChanged() {
  std::shared_ptr<PhysicsWorld> world = _world.lock();
  if (!world || !_body) {
    // A collider left out earlier, for instance over a bad size, gets another try once its shape
    // changes.
    if (isActiveAndEnabled()) Attach();
    return;
  }
  std::string error;
  if (!world->SetShape(_body, Shape(), error)) Log::Warning(gameObject().name + ": collider shape refused: " + error);
  _lastScale = transform().lossyScale();
}

void Collider::PushPose() {
  std::shared_ptr<PhysicsWorld> world = _world.lock();
  if (!world || !_body) return;
  _lastPosition = transform().position();
  _lastRotation = transform().rotation();
  world->SetPose(_body, _lastPosition, _lastRotation);
}

}  // namespace lurk
