/*
 * Static calls that query and configure the physics world. They look up PhysicsSystem::Current()
 * and forward to that system's world; without one, queries return false or an empty list and
 * setters do nothing. Linecast is built on Raycast, and the overloads without a hit argument pass
 * a throwaway one.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace lurk {

bool Physics::queriesHitTriggers = true;

namespace {

// Collide and Ignore settle the matter alone; UseGlobal reads queriesHitTriggers at call time, so
// flipping the flag affects the next query.
bool HitTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

RaycastHit ToHit(const RayHit& h) {
  RaycastHit out;
  // The user pointer must have been stored as a Collider*, since a void* carries no type to check
  // the cast against.
  out.collider = static_cast<Collider*>(h.user);
  out.point = h.point;
  out.normal = h.normal;
  out.distance = h.distance;
  return out;
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  // Cleared first, so a failing path leaves an empty hit instead of the caller's old data.
  hit = {};
  PhysicsSystem* system = PhysicsSystem::Current();
  if (!system) return false;
  RayHit h;
  if (!system->world().Raycast(origin, direction, maxDistance, layerMask, HitTriggers(triggers), h)) return false;
  hit = ToHit(h);
  return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
  hit = {};
  const glm::vec3 d = end - start;
  const float length = glm::length(d);
  // A zero length would make the division below produce NaN; such a segment hits nothing.
  if (!std::isfinite(length) || length <= 0) return false;
  // The length doubles as the maximum distance, so nothing past end is found: from (0,0,0) to
  // (0,0,4) casts along (0,0,1) for 4.
  return Raycast(start, d / length, hit, length, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  PhysicsSystem* system = PhysicsSystem::Current();
  if (!system) return out;
  for (const RayHit& h : system->world().RaycastAll(origin, direction, maxDistance, layerMask, HitTriggers(triggers)))
    out.push_back(ToHit(h));
  return out;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsSystem* system = PhysicsSystem::Current()) system->world().matrix().SetIgnore(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsSystem* system = PhysicsSystem::Current();
  // The matrix answers who collides, hence the negation; with no system the result is false.
  return system && !system->world().matrix().Collides(layerA, layerB);
}

void Physics::SetGravity(const glm::vec3& gravity) {
  if (PhysicsSystem* system = PhysicsSystem::Current()) system->world().SetGravity(gravity);
}

}  // namespace lurk
