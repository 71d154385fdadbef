#pragma once
// Quaternion helpers with the game's conventions: Y up, Z forward, X right; Euler angles in
// degrees applied Z, then X, then Y; yaw is Euler Y in [0, 360); a positive pitch looks down.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace lurk::Rotation {

inline const glm::vec3 UP(0, 1, 0);
inline const glm::vec3 FORWARD(0, 0, 1);
inline const glm::vec3 RIGHT(1, 0, 0);

glm::quat Identity();
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);
// Euler angles of a rotation, each in [0, 360).
glm::vec3 ToEuler(const glm::quat& q);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
// A zero forward gives the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = UP);
float Angle(const glm::quat& a, const glm::quat& b);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);  // t clamped to [0, 1]
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

}  // namespace lurk::Rotation
