#pragma once
// Inverse kinematics for a two-bone limb (upper -> lower -> end, e.g. shoulder, elbow, hand)
// of our jointed figures: the upper and lower bones turn so that the end reaches the target,
// bending in the plane through the hint (or the limb's current bend when there is none). An
// unreachable target gets the limb straight towards it; bone lengths never change.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class Transform;

struct TwoBoneIKGoal {
  glm::vec3 target{0};
  float weight = 1;  // 0: the pose stays as animated, 1: fully solved
  const glm::vec3* hint = nullptr;  // world point the middle joint bends towards
  float hintWeight = 1;
  const glm::quat* endRotation = nullptr;  // world rotation for the end bone
  float rotationWeight = 1;
};

void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const TwoBoneIKGoal& goal);

}  // namespace lurk
