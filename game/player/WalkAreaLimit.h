#pragma once
// Keeps the player inside a circle round this object (horizontal distances): beyond the radius
// the player slows to a stop within a band of `passTolerance`, and stops at once beyond it,
// unless walking back towards the centre or standing in an allowed area; a hint says the
// player is too far away, once per excursion.
#include "engine/core/Behaviour.h"

namespace lurk {

class WalkAreaLimit : public Behaviour {
 public:
  static constexpr const char* FAR_HINT = "far_away";

  // Editor-set.
  float decrementSpeed = 1;             // speed factor lost per second in the band
  float passTolerance = 5;              // metres of the slowing band
  float playerGoingToCenterAngle = 60;  // degrees
  float radius = 30;

  bool IsInAllowedArea = false;

  bool IsInSqrRange(float sqrDistance) const { return sqrDistance < radius * radius; }
  // The movement direction (horizontal, world) makes an angle below playerGoingToCenterAngle
  // with the way to the centre; no input, or standing on the centre, counts as heading there
  // when that angle is positive.
  bool HeadingToCenter(const glm::vec3& moveDirection, const glm::vec3& toCenter) const;

  void Update() override;

 private:
  bool _displayedHint = false;
};

}  // namespace lurk
