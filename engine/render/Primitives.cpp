/*
 * Generates the built-in meshes and hands out one shared copy of each, by type or by name. The
 * Make functions fill a Builder with vertices and triangles, and Build moves the result into a
 * Mesh. Round shapes are described as rings from bottom to top, which Revolve joins into a
 * surface; Disc closes the ends of the cylinder. Winding is worked out from the vertex normals, so
 * these must be right before a triangle is added.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

namespace lurk::Primitives {
namespace {

constexpr float TAU = 6.28318530718f;

struct Builder {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;

  // Returns the new vertex's index for use in Triangle. Corners that share a position but differ
  // in normal or uv need separate vertices.
  std::uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    vertices.push_back({p, n, uv});
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  // Emits the triangle wound clockwise seen from the side its normals face.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    glm::vec3 n = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    // Callers may pass the corners in either order: a negative dot means the triangle's own normal
    // points against its vertex normals, and swapping two corners turns it round.
    if (glm::dot(glm::cross(pb - pa, pc - pa), n) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
  // The corners must follow the outline of the quad, because the two triangles share the diagonal
  // from a to c.
  void QuadFace(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // Moves the arrays out, so a Builder is good for one mesh.
  Mesh Build() { return Mesh(std::move(vertices), std::move(indices)); }
};

// A surface of revolution around Y: rings of (radius, y, normal) from bottom to top.
struct Ring {
  float radius, y;
  glm::vec2 normal;  // (radial, y)
  float v;
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int slices) {
  // Lets Revolve add to a builder that already holds vertices.
  std::uint32_t first = static_cast<std::uint32_t>(b.vertices.size());
  for (const Ring& r : rings) {
    // Each ring repeats its first position at the end, once with u = 0 and once with u = 1.
    // Without that seam vertex the last slice would run the texture backwards.
    for (int s = 0; s <= slices; ++s) {
      float a = TAU * static_cast<float>(s) / static_cast<float>(slices);
      glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
      glm::vec3 n = glm::normalize(dir * r.normal.x + glm::vec3(0, r.normal.y, 0));
      b.Add(dir * r.radius + glm::vec3(0, r.y, 0), n,
            {static_cast<float>(s) / static_cast<float>(slices), r.v});
    }
  }
  std::uint32_t stride = static_cast<std::uint32_t>(slices + 1);
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(slices); ++s) {
      // a is on the lower ring and c straight above it. With 16 slices the stride is 17, so for
      // first = 0, ring 1 and slice 2, a is 19 and c is 36.
      std::uint32_t a = first + i * stride + s, c = a + stride;
      // Degenerate pole triangles are skipped.
      if (rings[i].radius > 0.0f) b.Triangle(a, a + 1, c + 1);
      if (rings[i + 1].radius > 0.0f) b.Triangle(a, c + 1, c);
    }
  }
}

void Disc(Builder& b, float radius, float y, float facing, int slices) {
  // The disc has vertices of its own, even where it meets a wall, because its normals point along
  // Y; this keeps the rim a hard edge.
  std::uint32_t centre = b.Add({0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
  std::uint32_t first = static_cast<std::uint32_t>(b.vertices.size());
  for (int s = 0; s <= slices; ++s) {
    float a = TAU * static_cast<float>(s) / static_cast<float>(slices);
    b.Add({std::sin(a) * radius, y, std::cos(a) * radius}, {0, facing, 0},
          {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < slices; ++s) {
    b.Triangle(centre, first + static_cast<std::uint32_t>(s), first + static_cast<std::uint32_t>(s) + 1);
  }
}

}  // namespace

Mesh MakeBox(const glm::vec3& size) {
  Builder b;
  glm::vec3 h = size * 0.5f;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n = axes[axis] * sign;
      // The other two axes follow in cyclic order: for Y (1), u is Z and v is X. They are the same
      // for both signs, so opposite faces list their corners with opposite winding and Triangle
      // evens that out.
      glm::vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      glm::vec3 c = n * h;
      glm::vec3 du = u * h, dv = v * h;
      // Four vertices per face give 24 in all and 36 indices, with flat normals and a full 0 to 1
      // uv square on each side.
      std::uint32_t i0 = b.Add(c - du - dv, n, {0, 0});
      std::uint32_t i1 = b.Add(c + du - dv, n, {1, 0});
      std::uint32_t i2 = b.Add(c + du + dv, n, {1, 1});
      std::uint32_t i3 = b.Add(c - du + dv, n, {0, 1});
      b.QuadFace(i0, i1, i2, i3);
    }
  }
  return b.Build();
}

Mesh MakePlane(float size, int divisions) {
  Builder b;
  // Fewer than one division would divide by zero below. With 10 divisions the grid has 11 * 11 =
  // 121 vertices and 200 triangles.
  int n = divisions < 1 ? 1 : divisions;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(n), v = static_cast<float>(z) / static_cast<float>(n);
      b.Add({(u - 0.5f) * size, 0, (v - 0.5f) * size}, {0, 1, 0}, {u, v});
    }
  }
  std::uint32_t stride = static_cast<std::uint32_t>(n + 1);
  for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(n); ++z) {
    for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(n); ++x) {
      std::uint32_t a = z * stride + x;
      b.QuadFace(a, a + 1, a + stride + 1, a + stride);
    }
  }
  return b.Build();
}

Mesh MakeQuad() {
  Builder b;
  // The single face looks towards -Z.
  glm::vec3 n(0, 0, -1);
  std::uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
  std::uint32_t i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
  std::uint32_t i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
  std::uint32_t i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  b.QuadFace(i0, i1, i2, i3);
  return b.Build();
}

Mesh MakeSphere(float radius, int slices, int stacks) {
  Builder b;
  std::vector<Ring> rings;
  for (int i = 0; i <= stacks; ++i) {
    // phi runs from 0 to half a turn, and the negated cosine puts the first ring at the bottom.
    // With 12 stacks, ring 6 is the equator. Both stacks and slices must be at least 1, as they
    // are divisors.
    float phi = TAU * 0.5f * static_cast<float>(i) / static_cast<float>(stacks);  // 0 bottom
    float s = std::sin(phi), c = -std::cos(phi);
    rings.push_back({radius * s, radius * c, {s, c}, static_cast<float>(i) / static_cast<float>(stacks)});
  }
  // The computed sine at the top pole is not exactly zero in floating point, and Revolve skips
  // collapsed triangles only when the radius is exactly 0.
  rings.front().radius = 0.0f;
  rings.back().radius = 0.0f;
  Revolve(b, rings, slices);
  return b.Build();
}

Mesh MakeCylinder(float radius, float height, int slices) {
  Builder b;
  float h = height * 0.5f;
  // The wall's normals are purely radial, so it cannot share vertices with the caps.
  Revolve(b, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, slices);
  Disc(b, radius, h, 1.0f, slices);
  Disc(b, radius, -h, -1.0f, slices);
  return b.Build();
}

Mesh MakeCapsule(float radius, float height, int slices, int stacks) {
  Builder b;
  // The height includes both caps: radius 0.5 and height 2 give half = 0.5, with the poles at -1
  // and 1. A height below twice the radius gives a plain sphere.
  float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<Ring> rings;
  int cap = stacks < 2 ? 2 : stacks;
  for (int i = 0; i <= cap; ++i) {  // bottom hemisphere, pole to equator
    float phi = TAU * 0.25f * static_cast<float>(i) / static_cast<float>(cap);
    float s = std::sin(phi), c = -std::cos(phi);
    rings.push_back({radius * s, -half + radius * c, {s, c}, 0.5f * static_cast<float>(i) / static_cast<float>(cap)});
  }
  // The equator appears twice, at -half and at +half, and Revolve joins these two rings into the
  // straight wall.
  for (int i = 0; i <= cap; ++i) {  // top hemisphere, equator to pole
    float phi = TAU * 0.25f * static_cast<float>(i) / static_cast<float>(cap);
    float c = std::cos(phi), s = std::sin(phi);
    rings.push_back({radius * c, half + radius * s, {c, s}, 0.5f + 0.5f * static_cast<float>(i) / static_cast<float>(cap)});
  }
  rings.front().radius = 0.0f;
  rings.back().radius = 0.0f;
  Revolve(b, rings, slices);
  return b.Build();
}

std::shared_ptr<const Mesh> Get(PrimitiveType type) {
  // Built together on the first call. The entries must stay in the order of PrimitiveType's
  // values, which index the array.
  static const std::shared_ptr<const Mesh> meshes[] = {
      std::make_shared<const Mesh>(MakeBox(glm::vec3(1.0f))),
      std::make_shared<const Mesh>(MakePlane(10.0f, 10)),
      std::make_shared<const Mesh>(MakeQuad()),
      std::make_shared<const Mesh>(MakeSphere(0.5f, 16, 12)),
      std::make_shared<const Mesh>(MakeCylinder(0.5f, 2.0f, 16)),
      std::make_shared<const Mesh>(MakeCapsule(0.5f, 2.0f, 16, 4)),
  };
  return meshes[static_cast<int>(type)];
}

std::shared_ptr<const Mesh> FindByName(const std::string& name) {
  static const std::pair<const char*, PrimitiveType> names[] = {
      {"Cube", PrimitiveType::Cube},         {"Plane", PrimitiveType::Plane},
      {"Quad", PrimitiveType::Quad},         {"Sphere", PrimitiveType::Sphere},
      {"Cylinder", PrimitiveType::Cylinder}, {"Capsule", PrimitiveType::Capsule}};
  // The match is exact and case-sensitive; any other name gives null, which callers have to
  // handle.
  for (const auto& [n, type] : names) {
    if (name == n) return Get(type);
  }
  return nullptr;
}

}  // namespace lurk::Primitives
