#pragma once
// A walking capsule moved only by Move: it slides along walls, climbs steps up to stepOffset,
// keeps off slopes steeper than slopeLimit and reports what it touched. Triggers see it and
// ray casts hit it. A disabled controller does not move (disable it around teleports).
#include <cstdint>

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Collider.h"

namespace lurk {

class CharacterController : public Collider {
 public:
  // Returns CollisionFlags (COLLIDED_SIDES, COLLIDED_ABOVE, COLLIDED_BELOW).
  std::uint32_t Move(const glm::vec3& displacement);

  bool isGrounded() const { return _grounded; }
  std::uint32_t collisionFlags() const { return _flags; }
  // The displacement of the last Move over its frame time; unchanged until the next Move.
  glm::vec3 velocity() const { return _velocity; }

  float height() const { return _height; }
  void SetHeight(float value);
  float radius() const { return _radius; }
  void SetRadius(float value);
  float skinWidth = 0.08f;
  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;

  ShapeDesc Shape() const override;
  void OnDisable() override;

 protected:
  bool IsMover() const override { return true; }

 private:
  friend void RegisterPhysicsComponents(ComponentRegistry&);
  float _height = 2.0f;
  float _radius = 0.5f;
  bool _grounded = false;
  std::uint32_t _flags = COLLIDED_NONE;
  glm::vec3 _velocity{0};
};

}  // namespace lurk
