#pragma once
// What OnCollisionEnter receives: the other collider and how fast the two met.
#include <glm/vec3.hpp>

namespace lurk {

class Collider;
class GameObject;

struct Collision {
  Collider* collider = nullptr;      // the other object's collider
  GameObject* gameObject = nullptr;  // the other object
  glm::vec3 point{0};
  glm::vec3 normal{0};               // pointing towards the receiver
  glm::vec3 relativeVelocity{0};     // the other's velocity relative to the receiver's
};

}  // namespace lurk
