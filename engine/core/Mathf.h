#pragma once
// Scalar and vector maths with the exact semantics the game's formulas rely on.
#include <cmath>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace lurk::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float EPSILON = 1.17549435e-38f;

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float Sign(float f);  // 1 for zero and positives, as game formulas expect
bool Approximately(float a, float b);
inline bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rounds to the nearest integer, an exact half going to the even neighbour.
int RoundToInt(float f);
float Round(float f);

// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowardsAngle(float current, float target, float maxDelta);
float LerpAngle(float a, float b, float t);

// Critically damped spring towards target (smoothTime is roughly the time to get there).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 3.4e38f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = 3.4e38f);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = 3.4e38f);

// Two-dimensional gradient noise in [0, 1], 0.5 at integer lattice points.
float PerlinNoise(float x, float y);

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
// Unsigned angle between two vectors in degrees, 0 when either is (near) zero.
float Angle(const glm::vec3& from, const glm::vec3& to);
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& planeNormal);
glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
glm::vec2 ClampMagnitude(const glm::vec2& v, float maxLength);

}  // namespace lurk::Mathf
