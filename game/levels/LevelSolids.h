#pragma once
// The level's solid boxes in a grid of 2 m cells, for the questions building its surfaces
// asks many thousand times: does a segment pass through a solid, how far does it get, is a
// point inside one. Each solid counts a hair smaller than drawn, so what starts or lies on
// a face is not taken as inside the box behind it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "tools/level/LevelCompiler.h"

namespace lurk {

class LevelSolids {
 public:
  explicit LevelSolids(const LevelGeometry& geometry);

  bool Blocked(const glm::vec3& a, const glm::vec3& b);
  // The share (0-1) of the segment from `a` to `b` before it first meets a solid.
  float FreeShare(const glm::vec3& a, const glm::vec3& b);
  bool Inside(const glm::vec3& point);

 private:
  struct Solid {
    glm::vec3 min, max;
  };
  template <class F>
  void ForSolidsAlong(const glm::vec3& a, const glm::vec3& b, F&& visit);
  static float EntryShare(const glm::vec3& a, const glm::vec3& b, const Solid& s);

  std::vector<Solid> _solids;
  std::unordered_map<std::int64_t, std::vector<int>> _cells;
  std::vector<std::uint32_t> _stamp;  // the last query that met each solid
  std::uint32_t _query = 0;
};

}  // namespace lurk
