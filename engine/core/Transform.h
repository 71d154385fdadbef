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

  // Changes whenever the world pose may have changed (this transform's or any parent's local
  // values, or the parent): equal numbers mean an unchanged position, rotation and scale.
  unsigned long long worldStamp() const { return World().stamp; }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  void Translate(const glm::vec3& delta, bool relativeToSelf = true);
  void Rotate(const glm::vec3& eulerDegrees, bool relativeToSelf = true);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

  // While one lives, nobody writes any transform's local values or parent: each world pose is
  // checked against its parent's once, and later asks trust that check instead of walking the
  // parent chain again. For passes that read many transforms sharing parents (the physics
  // sync of every collider). Passes may nest.
  class ReadOnlyPass {
   public:
    ReadOnlyPass();
    ~ReadOnlyPass();
    ReadOnlyPass(const ReadOnlyPass&) = delete;
    ReadOnlyPass& operator=(const ReadOnlyPass&) = delete;

   private:
    unsigned long long _outer;
  };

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

  // The world pose, kept from the last time it was asked for. It stays good while this
  // transform's local values, its parent and the parent's own world pose are unchanged;
  // checking that is a few comparisons per level instead of a matrix product per level,
  // which matters with thousands of objects asked every frame. The local values stay plain
  // fields that anyone may write.
  struct WorldCache {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    const Transform* parent = nullptr;
    unsigned long long parentStamp = 0;
    unsigned long long stamp = 0;  // 0: never computed
    unsigned long long checkedInPass = 0;  // the read-only pass that last checked it
    glm::mat4 matrix{1.0f};
    glm::quat worldRotation{1, 0, 0, 0};
    glm::vec3 worldScale{1.0f};
  };
  const WorldCache& World() const;

  GameObject& _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  mutable WorldCache _world;
};

}  // namespace lurk
