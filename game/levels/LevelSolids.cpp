/*
 * Answers segment and point questions against the level's boxes. The constructor shrinks each box
 * and lists it in every grid cell it touches; a query gathers the solids in the cells round its
 * segment and tests each one exactly. Queries write to the shared stamps, so one object must not
 * be used from two threads at once.
 */
#include "game/levels/LevelSolids.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace lurk {

namespace {

constexpr float GRID_CELL = 2.0f;
constexpr float SHRINK = 1e-3f;

// Rounds down, not towards zero: -0.5 m lies in cell -1, not in cell 0.
std::int64_t CellOf(float v) { return static_cast<std::int64_t>(std::floor(v / GRID_CELL)); }

template <class F>
void ForCells(const glm::vec3& lo, const glm::vec3& hi, F&& visit) {
  // Takes every cell of the box between the corners, both ends included, not just those a diagonal
  // crosses. The offset of 4096 keeps each coordinate within 13 bits for cells -4096 to 4095.
  for (std::int64_t x = CellOf(lo.x); x <= CellOf(hi.x); ++x)
    for (std::int64_t y = CellOf(lo.y); y <= CellOf(hi.y); ++y)
      for (std::int64_t z = CellOf(lo.z); z <= CellOf(hi.z); ++z)
        visit(((x + 4096) << 26) ^ ((y + 4096) << 13) ^ (z + 4096));
}

}  // namespace

LevelSolids::LevelSolids(const LevelGeometry& geometry) {
  for (const LevelBox& b : geometry.boxes) {
    _solids.push_back({b.center - b.halfExtents + glm::vec3(SHRINK), b.center + b.halfExtents - glm::vec3(SHRINK)});
  }
  for (std::size_t i = 0; i < _solids.size(); ++i) {
    ForCells(_solids[i].min, _solids[i].max, [&](std::int64_t key) { _cells[key].push_back(static_cast<int>(i)); });
  }
  _stamp.assign(_solids.size(), 0);
}

template <class F>
void LevelSolids::ForSolidsAlong(const glm::vec3& a, const glm::vec3& b, F&& visit) {
  ++_query;
  ForCells(glm::min(a, b), glm::max(a, b), [&](std::int64_t key) {
    auto found = _cells.find(key);
    if (found == _cells.end()) return;
    for (int i : found->second) {
      auto& stamp = _stamp[static_cast<std::size_t>(i)];
      // A solid spanning several cells is visited once per query. Stamps start at 0 and the first
      // query is 1, so none is skipped at first.
      if (stamp == _query) continue;
      stamp = _query;
      visit(_solids[static_cast<std::size_t>(i)]);
    }
  });
}

// Clips the segment against the box one axis at a time. From x = 0 to x = 4 with a box from 1 to 2
// it returns 0.25; a start inside gives 0, and a miss or a mere touch gives 1.
float LevelSolids::EntryShare(const glm::vec3& a, const glm::vec3& b, const Solid& s) {
  float t0 = 0.0f, t1 = 1.0f;
  const glm::vec3 d = b - a;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-9f) {
      if (a[k] <= s.min[k] || a[k] >= s.max[k]) return 1.0f;
      continue;
    }
    float ta = (s.min[k] - a[k]) / d[k], tb = (s.max[k] - a[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 >= t1) return 1.0f;
  }
  return t0;
}

bool LevelSolids::Blocked(const glm::vec3& a, const glm::vec3& b) { return FreeShare(a, b) < 1.0f; }

float LevelSolids::FreeShare(const glm::vec3& a, const glm::vec3& b) {
  float nearest = 1.0f;
  // Cells do not come in order of distance, so every candidate is tested and the smallest share
  // kept.
  ForSolidsAlong(a, b, [&](const Solid& s) { nearest = std::min(nearest, EntryShare(a, b, s)); });
  return nearest;
}

bool LevelSolids::Inside(const glm::vec3& p) {
  bool inside = false;
  ForSolidsAlong(p, p, [&](const Solid& s) {
    inside = inside || (p.x > s.min.x && p.x < s.max.x && p.y > s.min.y && p.y < s.max.y && p.z > s.min.z && p.z < s.max.z);
  });
  return inside;
}

}  // namespace lurk
