#pragma once
// What a ray or line cast found.
#include <string>

#include <glm/vec3.hpp>

namespace lurk {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
  const std::string& tag() const;  // "" without a hit
};

}  // namespace lurk
