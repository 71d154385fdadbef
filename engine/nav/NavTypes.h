#pragma once
// Plain data for the navigation mesh: build input and settings, path results, agent state.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace lurk {

// Triangle soup of the walkable level geometry (world space, Y up).
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle
  void AddBox(const glm::vec3& center, const glm::vec3& size);
  void Append(const NavGeometry& other);
};

struct NavBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;    // highest step an agent walks up
  float agentSlope = 45.0f;   // steepest walkable slope, degrees
  float cellSize = 0.0f;      // 0: half the agent radius
  float cellHeight = 0.0f;    // 0: half the cell size
  int tileSize = 64;          // cells per tile side
  float minRegionSize = 2.0f; // metres: smaller islands are dropped
  int maxObstacles = 256;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavAgentParams {
  float radius = 0.5f;
  float height = 2.0f;
  float speed = 3.5f;
  float acceleration = 8.0f;
  bool operator==(const NavAgentParams&) const = default;
};

}  // namespace lurk
