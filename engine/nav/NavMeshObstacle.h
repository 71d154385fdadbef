#pragma once
// A box or upright cylinder that cuts its footprint out of the navigation mesh while enabled
// (closed doors, a fallen body). Changes of size, centre or pose take effect by the end of
// the frame, or at the next mesh query.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavWorld.h"

namespace lurk {

class NavMeshObstacle : public Behaviour {
 public:
  enum class Shape { Box = 0, Capsule = 1 };
  Shape shape = Shape::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};  // box
  float radius = 0.5f;  // capsule
  float height = 2.0f;  // capsule
  bool carving = true;

  bool isCarving() const { return _id != 0; }

  ~NavMeshObstacle() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavSystem;
  // Re-carves when anything changed since the last time; true if it did.
  bool Sync(NavWorld& world);
  void Clear(NavWorld& world);

  NavWorld::ObstacleId _id = 0;
  struct Applied {
    Shape shape;
    glm::vec3 center, size, position, scale;
    float radius, height, yaw;
    bool carving;
    bool operator==(const Applied&) const = default;
  } _applied{};
  bool _dirty = true;
};

}  // namespace lurk
