/*
 * Builds triangle geometry by appending to the vertex and index lists, shifting new indices by the
 * number of vertices already present.
 */
#include "engine/nav/NavTypes.h"

namespace lurk {

void NavGeometry::AddBox(const glm::vec3& center, const glm::vec3& size) {
  const int base = static_cast<int>(vertices.size());
  const glm::vec3 h = size * 0.5f;
  // Bits 0, 1 and 2 of i pick the signs of x, y and z, so corner 5 is +x, -y, +z. The face table
  // relies on this numbering.
  for (int i = 0; i < 8; ++i)
    vertices.push_back(center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
  // Outward faces, counter-clockwise seen from outside with Y up (Recast's winding).
  static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 4, 6}, {0, 6, 2},
                                   {1, 3, 7}, {1, 7, 5}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  for (const auto& f : faces)
    for (int k : f) indices.push_back(base + k);
}

void NavGeometry::Append(const NavGeometry& other) {
  // Taken before the insert: with 8 vertices present, index 2 of other becomes 10.
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  for (int i : other.indices) indices.push_back(base + i);
}

}  // namespace lurk
