/*
 * Provides number, angle, vector and noise helpers that keep no state of their own. The angle
 * functions use Repeat to reduce a difference to the shorter way round, then interpolate or step
 * like their plain counterparts. The SmoothDamp functions leave their state with the caller, who
 * passes the same velocity variable back in on each step. Angles are in degrees throughout.
 */
#include "engine/core/Mathf.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace lurk::Mathf {

float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
  // Equal ends would divide by zero. Reversed ends work: a = 10, b = 0, value = 2.5 gives -7.5 /
  // -10 = 0.75.
  if (a == b) return 0;
  return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  // Landing exactly on the target prevents overshoot. A negative maxDelta never passes this test,
  // so it moves away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  // floor rather than truncation brings negatives into range: t = -30 with length 360 gives -30 +
  // 360 = 330. The clamp catches rounding at the ends.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  // One cycle is there and back: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float Sign(float f) { return f >= 0 ? 1.0f : -1.0f; }

bool Approximately(float a, float b) {
  // The tolerance scales with the larger value, about 0.001 near 1000. The tiny floor keeps the
  // strict comparison true for two zeros.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), EPSILON * 8);
}

// nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
float Round(float f) { return std::nearbyint(f); }
int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }

float DeltaAngle(float current, float target) {
  // From 350 to 10, -340 wraps to 20. From 10 to 350, 340 is over 180 and becomes -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // The sum is not wrapped, so results may pass 360: from 350 towards 10 by at most 5 gives 355,
  // aiming at 370.
  return MoveTowards(current, current + delta, maxDelta);
}

float LerpAngle(float a, float b, float t) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return a + delta * Clamp01(t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A cheap approximation of exp(-x), the fraction of the motion left after this step.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limits speed by pulling the goal closer: from 0 to 100 with maxSpeed 10 and smoothTime 0.5,
  // change is -5 and the working target becomes 5.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the original target.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    // output now equals the target, so the velocity becomes zero; the test avoids 0 / 0 when
    // deltaTime is 0.
    velocity = deltaTime > 0 ? (output - originalTarget) / deltaTime : 0.0f;
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  // Restates the target as the nearest equivalent angle, so 350 to 10 heads for 370 instead of
  // turning back through 180.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  glm::vec3 change = current - targetIn;
  const float maxChange = maxSpeed * smoothTime;
  const float lengthSq = glm::dot(change, change);
  // Scales the whole vector, not each axis, so the direction of travel is kept.
  if (lengthSq > maxChange * maxChange) change *= maxChange / std::sqrt(lengthSq);
  const glm::vec3 target = current - change;
  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  glm::vec3 output = target + (change + temp) * decay;
  // A positive dot product means output lies beyond the target as seen from current.
  if (glm::dot(targetIn - current, output - targetIn) > 0) {
    output = targetIn;
    velocity = deltaTime > 0 ? (output - targetIn) / deltaTime : glm::vec3(0);
  }
  return output;
}

namespace {
// Permutation of 0..255 (a fixed shuffle), doubled to avoid wrapping indices.
const unsigned char PERM_BASE[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180};

// The mask wraps every index into the table, including sums up to 511, so the noise repeats every
// 256 units on each axis.
int Perm(int i) { return PERM_BASE[i & 255]; }
// Maps 0, 0.5 and 1 to themselves with zero slope at both ends, so neighbouring cells join without
// a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three bits choose one of eight gradients; the result is its dot product with the offset
// (x, y) from that corner.
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
}  // namespace

float PerlinNoise(float x, float y) {
  // floor keeps the fraction in the cell for negatives too: x = -0.25 gives cell -1, masked to
  // 255, and fraction 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
  const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
  const float xf = x - fx, yf = y - fy;
  const float u = Fade(xf), v = Fade(yf);
  // Hashes the four cell corners. Adjacent cells compute the same hash for a shared corner, which
  // keeps the noise continuous across the edge.
  const int aa = Perm(Perm(xi) + yi), ab = Perm(Perm(xi) + yi + 1);
  const int ba = Perm(Perm(xi + 1) + yi), bb = Perm(Perm(xi + 1) + yi + 1);
  const float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  const float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  // The raw value lies in [-1, 1]; map it to [0, 1].
  return Clamp01((LerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
  const glm::vec3 d = target - current;
  const float sq = glm::dot(d, d);
  // A zero distance must return before the division below. The sign test is needed because
  // squaring would make a negative step, which moves away, look positive.
  if (sq == 0 || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}

float Angle(const glm::vec3& from, const glm::vec3& to) {
  const float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0;
  // Rounding can push the cosine slightly past 1, where acos would return NaN.
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  const float angle = Angle(from, to);
  // Turning from +x to +y about +z gives a cross product along +z, hence +90; the reverse turn
  // gives -90.
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& n) {
  const float sq = glm::dot(n, n);
  if (sq < EPSILON) return v;
  // Dividing by the squared length means n need not be normalised: v = (1, 2, 3), n = (0, 2, 0)
  // gives (1, 0, 3).
  return v - n * (glm::dot(v, n) / sq);
}

glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength) {
  const float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength) {
  const float sq = glm::dot(v, v);
  // Comparing squares saves the root for short vectors, and a zero vector is never divided. (3, 4)
  // limited to 2.5 gives (1.5, 2).
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

}  // namespace lurk::Mathf
