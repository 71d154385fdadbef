#pragma once
#include <vector>

#include <glm/vec3.hpp>

namespace lurk {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// A computed route: its corners from start to end and whether it reaches the target.
struct NavMeshPath {
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  std::vector<glm::vec3> corners;
  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
};

}  // namespace lurk
