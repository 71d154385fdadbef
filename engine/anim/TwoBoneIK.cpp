#include "engine/anim/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Rotation.h"
#include "engine/core/Transform.h"

namespace lurk {
namespace {

constexpr float TINY = 1e-6f;

// Any unit vector at right angles to a unit vector.
glm::vec3 Perpendicular(const glm::vec3& v) {
  const glm::vec3 c = std::fabs(v.y) < 0.9f ? glm::cross(v, glm::vec3(0, 1, 0)) : glm::cross(v, glm::vec3(1, 0, 0));
  return glm::normalize(c);
}

// The part of v at right angles to the unit vector axis, normalised; zero when there is none.
glm::vec3 Across(const glm::vec3& v, const glm::vec3& axis) {
  const glm::vec3 p = v - axis * glm::dot(v, axis);
  const float l = glm::length(p);
  return l > TINY ? p / l : glm::vec3(0);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void SolveTwoBoneIK(Transform& upper, Transform& lower, Transform& end, const TwoBoneIKGoal& goal) {
  const float weight = std::clamp(goal.weight, 0.0f, 1.0f);
  if (weight > 0 && Finite(goal.target)) {
    const glm::vec3 a = upper.position(), b = lower.position(), c = end.position();
    const float upperLength = glm::length(b - a), lowerLength = glm::length(c - b);
    const glm::vec3 toTarget = goal.target - a;
    const float reach = glm::length(toTarget);
    if (upperLength > TINY && lowerLength > TINY && reach > TINY) {
      const glm::vec3 dir = toTarget / reach;
      // The bend direction: towards the hint, else the current bend, else anything sideways.
      glm::vec3 bend = Across(b - a, dir);
      if (goal.hint && Finite(*goal.hint)) {
        const glm::vec3 toHint = Across(*goal.hint - a, dir);
        const glm::vec3 mixed = bend + (toHint - bend) * std::clamp(goal.hintWeight, 0.0f, 1.0f);
        if (glm::length(mixed) > TINY) bend = glm::normalize(mixed);
      }
      if (glm::length(bend) < 0.5f) bend = Perpendicular(dir);
      // Law of cosines for the angle at the upper joint, the distance clamped to what the limb
      // spans (straight when too far, folded when too near).
      const float d = std::clamp(reach, std::fabs(upperLength - lowerLength), upperLength + lowerLength);
      const float cosA = std::clamp((upperLength * upperLength + d * d - lowerLength * lowerLength) /
                                        (2 * upperLength * std::max(d, TINY)),
                                    -1.0f, 1.0f);
      const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
      const glm::vec3 joint = a + upperLength * (dir * cosA + bend * sinA);
      const glm::vec3 reached = a + dir * d;

      const glm::quat upperBefore = upper.localRotation, lowerBefore = lower.localRotation;
      upper.SetRotation(Rotation::FromToRotation(b - a, joint - a) * upper.rotation());
      const glm::vec3 b2 = lower.position(), c2 = end.position();
      lower.SetRotation(Rotation::FromToRotation(c2 - b2, reached - b2) * lower.rotation());
      if (weight < 1) {
        upper.localRotation = Rotation::Slerp(upperBefore, upper.localRotation, weight);
        lower.localRotation = Rotation::Slerp(lowerBefore, lower.localRotation, weight);
      }
    }
  }
  if (goal.endRotation) {
    const float w = std::clamp(goal.rotationWeight, 0.0f, 1.0f);
    if (w > 0) end.SetRotation(Rotation::Slerp(end.rotation(), *goal.endRotation, w));
  }
}

}  // namespace lurk
