/*
 * Builds, compares and blends rotations without keeping any state. Euler multiplies three
 * AngleAxis turns, and ToEuler reads the angles back from the matrix of that same product, so the
 * two must change together. Vectors too short to have a direction give the identity instead of a
 * division by zero.
 */
#include "engine/core/Rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Mathf.h"

namespace lurk::Rotation {

glm::quat Identity() { return glm::quat(1, 0, 0, 0); }

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return Identity();
  return glm::angleAxis(degrees * Mathf::DEG2RAD, axis / len);
}

glm::quat Euler(float x, float y, float z) {
  // The rightmost factor acts first: roll, then pitch, then yaw.
  return AngleAxis(y, UP) * AngleAxis(x, RIGHT) * AngleAxis(z, FORWARD);
}

glm::quat Euler(const glm::vec3& d) { return Euler(d.x, d.y, d.z); }

namespace {
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative remainder plus 360 can round to exactly 360, which must become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

glm::vec3 ToEuler(const glm::quat& qIn) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // asin gives a pitch from -90 to 90 degrees; after wrapping, -30 reads as 330.
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Wrap360(x * Mathf::RAD2DEG), Wrap360(y * Mathf::RAD2DEG), Wrap360(z * Mathf::RAD2DEG)};
}

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& upIn) {
  const float flen = glm::length(forwardIn);
  if (flen < 1e-9f) return Identity();
  const glm::vec3 forward = forwardIn / flen;
  glm::vec3 right = glm::cross(upIn, forward);
  if (glm::length(right) < 1e-6f) {
    // Up parallel to forward: pick any perpendicular right.
    right = glm::cross(std::fabs(forward.y) < 0.9f ? UP : FORWARD, forward);
  }
  right = glm::normalize(right);
  const glm::vec3 up = glm::cross(forward, right);
  glm::mat3 m(right, up, forward);
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
  // angle, hence the doubling below.
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::RAD2DEG;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return glm::normalize(glm::slerp(a, b, Mathf::Clamp01(t)));
}

glm::quat Lerp(const glm::quat& a, const glm::quat& bIn, float t) {
  t = Mathf::Clamp01(t);
  // Flipping the sign makes the blend take the shorter way round.
  const glm::quat b = glm::dot(a, bIn) < 0 ? -bIn : bIn;
  return glm::normalize(a * (1 - t) + b * t);
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0) return to;
  // With 90 degrees to go and a step of 30, t is 1/3; the cap at 1 prevents overshoot.
  return glm::normalize(glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle)));
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-9f || lt < 1e-9f) return Identity();
  const glm::vec3 f = from / lf, t = to / lt;
  const float d = glm::dot(f, t);
  if (d > 1.0f - 1e-6f) return Identity();
  // Opposite vectors have no usable cross product, so a half turn about some perpendicular axis
  // serves; UP steps in when f lies along RIGHT.
  if (d < -1.0f + 1e-6f) {
    glm::vec3 axis = glm::cross(RIGHT, f);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(UP, f);
    return glm::angleAxis(Mathf::PI, glm::normalize(axis));
  }
  const glm::vec3 c = glm::cross(f, t);
  // s is twice the cosine of half the angle. For perpendicular vectors d is 0, s is about 1.414
  // and w about 0.707.
  const float s = std::sqrt((1.0f + d) * 2.0f);
  return glm::normalize(glm::quat(s * 0.5f, c.x / s, c.y / s, c.z / s));
}

}  // namespace lurk::Rotation
