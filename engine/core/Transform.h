#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace lurk {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return _owner; }

  glm::vec3 localPosition = glm::vec3(0);
  glm::quat localRotation = glm::quat(1, 0, 0, 0);
  glm::vec3 localScale = glm::vec3(1);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;  // world, degrees in [0, 360)
  void SetEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  void Translate(const glm::vec3& delta, bool relativeToSelf = true);
  void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  Transform* parent() const { return _parent; }
  // Keeps the world pose when worldPositionStays, else keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  int childCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return _children; }
  int GetSiblingIndex() const;
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  std::string Path() const;  // names from the root, separated by '/'

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParent();

  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
};

}  // namespace lurk
