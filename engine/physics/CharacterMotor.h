#pragma once
// A capsule that walks through a PhysicsWorld: it sweeps and slides along what it meets,
// climbs steps up to stepOffset, cannot climb slopes steeper than slopeLimit and keeps a gap
// of skinWidth from what it touches. `position` is the foot of the object that carries it;
// the capsule stands at position + center, upright.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace lurk {

class PhysicsWorld;

enum CollisionFlags : std::uint32_t {
  COLLIDED_NONE = 0,
  COLLIDED_SIDES = 1,
  COLLIDED_ABOVE = 2,
  COLLIDED_BELOW = 4,
};

struct CharacterMotor {
  glm::vec3 position{0};
  glm::vec3 center{0, 1, 0};
  float radius = 0.5f;
  float height = 2.0f;
  float skinWidth = 0.08f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  int layer = 0;
  BodyId self = NO_BODY;  // the controller's own body, which the sweeps ignore
  bool grounded = false;

  // Moves by `displacement` as far as the world allows; returns CollisionFlags. A non-finite
  // displacement moves nothing and returns COLLIDED_NONE.
  std::uint32_t Move(const PhysicsWorld& world, const glm::vec3& displacement);

 private:
  bool Sweep(const PhysicsWorld& world, const glm::vec3& from, const glm::vec3& delta, RayHit& hit) const;
  void SlideMove(const PhysicsWorld& world, glm::vec3& pos, const glm::vec3& delta, bool horizontal,
                 std::uint32_t& flags, RayHit* lastHit) const;
  std::uint32_t Classify(const glm::vec3& pos, const RayHit& hit) const;
};

}  // namespace lurk
