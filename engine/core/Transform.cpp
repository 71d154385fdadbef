/*
 * Stores each object's pose relative to its parent and derives world values on demand. World()
 * walks up the parent chain and recomputes a cached pose only where a local value, the parent or
 * the parent's stamp has changed. World-space setters convert back through the parent into local
 * fields, so writing those fields directly is enough to be noticed at the next check. SetParent
 * keeps the parent pointer and the parent's child list in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Rotation.h"

namespace lurk {

namespace {
// Every recomputed world pose gets a new number, so a child sees that its parent moved.
unsigned long long g_worldStamp = 0;
// The read-only pass running (0: none) and the last pass number given out.
unsigned long long g_readOnlyPass = 0;
unsigned long long g_readOnlyPasses = 0;
}  // namespace

// Numbers are never reused, so a mark left by a finished pass cannot match a later one. A nested
// pass takes its own number, and poses it marks are checked once more when the outer pass resumes.
Transform::ReadOnlyPass::ReadOnlyPass() : _outer(g_readOnlyPass) { g_readOnlyPass = ++g_readOnlyPasses; }

Transform::ReadOnlyPass::~ReadOnlyPass() { g_readOnlyPass = _outer; }

// Brings the parent up to date first, then compares. If the parent's stamp went from 7 to 8, a
// child that remembers 7 recomputes and takes 9, which in turn makes its own children recompute.
const Transform::WorldCache& Transform::World() const {
  if (g_readOnlyPass != 0 && _world.checkedInPass == g_readOnlyPass) return _world;
  // Outside a pass this stores 0, which the test above never accepts, so the next ask checks
  // again.
  _world.checkedInPass = g_readOnlyPass;
  const WorldCache* parentWorld = _parent ? &_parent->World() : nullptr;
  const unsigned long long parentStamp = parentWorld ? parentWorld->stamp : 0;
  WorldCache& c = _world;
  if (c.stamp != 0 && c.parent == _parent && c.parentStamp == parentStamp && c.position == localPosition &&
      c.rotation == localRotation && c.scale == localScale)
    return c;
  c.position = localPosition;
  c.rotation = localRotation;
  c.scale = localScale;
  c.parent = _parent;
  c.parentStamp = parentStamp;
  c.stamp = ++g_worldStamp;
  const glm::mat4 local = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(localRotation) *
                          glm::scale(glm::mat4(1), localScale);
  // Points are scaled, rotated and moved locally before the parent's matrix applies, so the parent
  // stays on the left.
  c.matrix = parentWorld ? parentWorld->matrix * local : local;
  c.worldRotation = parentWorld ? glm::normalize(parentWorld->worldRotation * localRotation) : localRotation;
  // A per-axis product: it does not show the skew a rotated child gets under an unevenly scaled
  // parent.
  c.worldScale = parentWorld ? parentWorld->worldScale * localScale : localScale;
  return c;
}

glm::mat4 Transform::localToWorldMatrix() const { return World().matrix; }

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// Needs only the parent's pose: under an unrotated parent at x = 1 with scale 2, local x = 3 gives
// 1 + 2 * 3 = 7.
glm::vec3 Transform::position() const {
  return _parent ? glm::vec3(_parent->World().matrix * glm::vec4(localPosition, 1)) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition = _parent ? glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(world, 1)) : world;
}

glm::quat Transform::rotation() const { return _parent ? World().worldRotation : localRotation; }

void Transform::SetRotation(const glm::quat& world) {
  // World rotation is parent * local, so the parent's inverse is applied from the left to get
  // local back.
  localRotation = _parent ? glm::normalize(glm::inverse(_parent->rotation()) * world) : world;
}

glm::vec3 Transform::eulerAngles() const { return Rotation::ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Rotation::Euler(d)); }
glm::vec3 Transform::localEulerAngles() const { return Rotation::ToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { localRotation = Rotation::Euler(d); }

glm::vec3 Transform::lossyScale() const { return _parent ? World().worldScale : localScale; }

glm::vec3 Transform::forward() const { return rotation() * Rotation::FORWARD; }
glm::vec3 Transform::right() const { return rotation() * Rotation::RIGHT; }
glm::vec3 Transform::up() const { return rotation() * Rotation::UP; }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::Translate(const glm::vec3& delta, bool relativeToSelf) {
  SetPosition(position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& euler, bool relativeToSelf) {
  const glm::quat r = Rotation::Euler(euler);
  if (relativeToSelf) {
    // Multiplying on the right turns about the object's own axes; the other branch multiplies on
    // the left, for world axes.
    localRotation = glm::normalize(localRotation * r);
  } else {
    SetRotation(glm::normalize(r * rotation()));
  }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is left as it was.
  if (glm::dot(dir, dir) > 0) SetRotation(Rotation::LookRotation(dir, worldUp));
}

void Transform::DetachFromParent() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Refuses itself or a descendant as parent, since a cycle would make the walks up the chain
  // endless.
  if (parent == _parent || parent == this || (parent && parent->IsChildOf(*this))) return;
  // Read before detaching, because these values depend on the old parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  DetachFromParent();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale 2 under a parent of scale 4 becomes local 0.5; an axis where the parent's scale
    // is 0 gets 0 instead of a division by zero.
    const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1);
    localScale = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
  }
  // Comes last, so the owner sees the new parent and the final local values.
  _owner.OnParentChanged();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->_parent)
    if (t == &other) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return _children[static_cast<size_t>(index)];
}

// A root answers 0, whatever other roots exist.
int Transform::GetSiblingIndex() const {
  if (!_parent) return 0;
  auto& s = _parent->_children;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// Descends one name per round: "Leaf/Handle" finds child Leaf, then Handle under it. Among
// siblings with the same name the first wins, with no return to try the others, and a missing name
// ends the search with null.
Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : current->_children)
      if (c->_owner.name == part) {
        next = c;
        break;
      }
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current == this ? nullptr : current);
}

std::string Transform::Path() const {
  return _parent ? _parent->Path() + "/" + _owner.name : _owner.name;
}

}  // namespace lurk
