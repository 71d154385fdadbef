#include "engine/nav/NavMeshSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"

namespace lurk {

namespace {

void AddCollider(const Collider& c, NavGeometry& out) {
  // Enabled and active is enough: the mesh may be built before the scene goes live.
  if (c.isTrigger() || !c.enabled() || !c.gameObject().activeInHierarchy()) return;
  const ShapeDesc s = c.Shape();
  if (s.type != ShapeType::Box && s.type != ShapeType::Mesh) return;
  const Transform& t = c.transform();
  const glm::quat rot = t.rotation();
  const glm::vec3 pos = t.position();
  NavGeometry local;
  if (s.type == ShapeType::Box) {
    local.AddBox(s.center, s.size);
  } else {
    for (const glm::vec3& v : s.vertices) local.vertices.push_back(v + s.center);
    local.indices.assign(s.indices.begin(), s.indices.end());
  }
  // Shapes come scaled already: only rotation and position remain.
  for (glm::vec3& v : local.vertices) v = pos + rot * v;
  out.Append(local);
}

}  // namespace

void NavMeshSource::Collect(NavGeometry& out) const {
  if (!vertices.empty()) {
    NavGeometry own;
    for (const glm::vec3& v : vertices) own.vertices.push_back(transform().TransformPoint(v));
    own.indices = indices;
    out.Append(own);
  }
  if (useColliders)
    for (const Collider* c : gameObject().GetComponentsInChildren<Collider>()) AddCollider(*c, out);
}

}  // namespace lurk
