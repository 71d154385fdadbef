#pragma once
// The benchmark building: 60 x 60 m, two storeys 3.4 m apart, rooms of 10 x 10 m with a door
// gap in every wall, and a flight of stairs in the corner room. Boxes as (centre, size).
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace lurk::bench {

struct BoxSpec {
  glm::vec3 center;
  glm::vec3 size;
};

inline void AddSpan(std::vector<BoxSpec>& out, glm::vec3 lo, glm::vec3 hi) {
  out.push_back({(lo + hi) * 0.5f, hi - lo});
}

inline std::vector<BoxSpec> Building() {
  constexpr float SIDE = 60, ROOM = 10, STOREY = 3.4f, WALL = 3.0f, GAP = 0.8f, T = 0.2f;
  std::vector<BoxSpec> boxes;
  AddSpan(boxes, {0, -T, 0}, {SIDE, 0, SIDE});
  // Upper floor with a stairwell at x 1..6.1, z 1..3.
  AddSpan(boxes, {0, STOREY - T, 3}, {SIDE, STOREY, SIDE});
  AddSpan(boxes, {0, STOREY - T, 0}, {SIDE, STOREY, 1});
  AddSpan(boxes, {0, STOREY - T, 1}, {1, STOREY, 3});
  AddSpan(boxes, {6.1f, STOREY - T, 1}, {SIDE, STOREY, 3});
  for (int i = 0; i < 17; ++i) AddSpan(boxes, {1 + 0.3f * i, 0, 1}, {1 + 0.3f * (i + 1), 0.2f * (i + 1), 3});
  for (float base : {0.0f, STOREY}) {
    AddSpan(boxes, {0, base, -T}, {SIDE, base + WALL, 0});
    AddSpan(boxes, {0, base, SIDE}, {SIDE, base + WALL, SIDE + T});
    AddSpan(boxes, {-T, base, 0}, {0, base + WALL, SIDE});
    AddSpan(boxes, {SIDE, base, 0}, {SIDE + T, base + WALL, SIDE});
    for (float line = ROOM; line < SIDE; line += ROOM)
      for (float start = 0; start < SIDE; start += ROOM) {
        const float mid = start + ROOM / 2;
        AddSpan(boxes, {line - T / 2, base, start}, {line + T / 2, base + WALL, mid - GAP});
        AddSpan(boxes, {line - T / 2, base, mid + GAP}, {line + T / 2, base + WALL, start + ROOM});
        AddSpan(boxes, {start, base, line - T / 2}, {mid - GAP, base + WALL, line + T / 2});
        AddSpan(boxes, {mid + GAP, base, line - T / 2}, {start + ROOM, base + WALL, line + T / 2});
      }
  }
  return boxes;
}

// A small deterministic generator, so every run measures the same work.
struct BenchRandom {
  unsigned state = 12345;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

}  // namespace lurk::bench
