/*
 * Keeps at most one carved shape in the world for each component, with _id 0 meaning none. Sync
 * compares a snapshot of shape, pose and settings with the last one applied and replaces the
 * carving when they differ. Clear removes it and sets _dirty, so the next Sync carves again even
 * if nothing else changed.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"

namespace lurk {

NavMeshObstacle::~NavMeshObstacle() {
  if (NavSystem* system = NavSystem::Current()) system->Remove(this);
}

void NavMeshObstacle::OnEnable() {
  if (NavSystem* system = NavSystem::Current()) system->Add(this);
}

void NavMeshObstacle::OnDisable() {
  if (NavSystem* system = NavSystem::Current()) system->Remove(this);
}

void NavMeshObstacle::Clear(NavWorld& world) {
  if (_id) world.RemoveObstacle(_id);
  _id = 0;
  _dirty = true;
}

bool NavMeshObstacle::Sync(NavWorld& world) {
  const Transform& t = transform();
  Applied now{shape, center, size, t.position(), t.lossyScale(), radius, height, t.eulerAngles().y, carving};
  // Before the mesh is built nothing is recorded, so the change is still waiting for a later call.
  if ((!_dirty && now == _applied) || !world.built()) return false;
  const bool had = _id != 0;
  if (_id) world.RemoveObstacle(_id);
  _id = 0;
  // Stored before the add, so a refused obstacle is not retried, nor the warning repeated, until
  // something changes.
  _applied = now;
  _dirty = false;
  if (!carving) return had;
  const glm::vec3 worldCenter = t.TransformPoint(center);
  // Mirrored objects have negative scale, which would turn the sizes negative.
  const glm::vec3 scale = glm::abs(now.scale);
  if (shape == Shape::Box) {
    // Half extents: size 2 at scale 3 gives 3.
    _id = world.AddBoxObstacle(worldCenter, size * scale * 0.5f, now.yaw);
  } else {
    const float r = radius * std::max(scale.x, scale.z);
    const float h = height * scale.y;
    // The cylinder is placed by its base: centre height 1 with h 2 gives 0.
    _id = world.AddCylinderObstacle(worldCenter - glm::vec3(0, h * 0.5f, 0), r, h);
  }
  if (!_id) Log::Warning(gameObject().name + ": navigation obstacle refused (size must be positive and finite)");
  return true;
}

}  // namespace lurk
