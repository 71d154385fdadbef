/*
 * Checks the geometry the built-in shapes hand to the renderer: bounds, winding, normals and
 * facing. The tests walk the index list three at a time and compare each triangle's cross product
 * with the direction it should face. A last test covers the mesh container itself, which must
 * check new data before replacing what it holds.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

namespace lurk {
namespace {

TEST(Primitives, ClosedShapesAreWoundClockwiseFromOutsideWithUnitNormals) {
  struct Case {
    const char* name;
    glm::vec3 extents;
  } cases[] = {
      {"Cube", {0.5f, 0.5f, 0.5f}},
      {"Sphere", {0.5f, 0.5f, 0.5f}},
      {"Cylinder", {0.5f, 1.0f, 0.5f}},
      {"Capsule", {0.5f, 1.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    auto mesh = Primitives::FindByName(c.name);
    ASSERT_NE(mesh, nullptr) << c.name;
    ASSERT_FALSE(mesh->indices().empty()) << c.name;
    // Extents are half sizes measured from the centre, so the cube of side 1 has 0.5 on each axis.
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(mesh->bounds().extents[axis], c.extents[axis], 1e-4f) << c.name;
      EXPECT_NEAR(mesh->bounds().center[axis], 0.0f, 1e-4f) << c.name;
    }
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    int inward = 0;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      glm::vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, d = v[idx[i + 2]].position;
      // The triangle's centroid serves as the outward direction. That works because these shapes
      // are convex and centred on the origin, which the bounds check above has just confirmed.
      glm::vec3 cross = glm::cross(b - a, d - a);
      // Left-handed clockwise: this cross product points out of a convex shape.
      if (glm::dot(cross, (a + b + d) / 3.0f) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.name;
    for (const Vertex& vert : v) ASSERT_NEAR(glm::length(vert.normal), 1.0f, 1e-4f) << c.name;
  }
}

TEST(Primitives, PlaneAndQuadFaceTheirDocumentedSides) {
  auto plane = Primitives::Get(PrimitiveType::Plane);
  auto quad = Primitives::Get(PrimitiveType::Quad);
  EXPECT_NEAR(plane->bounds().extents.x, 5.0f, 1e-5f);
  EXPECT_NEAR(plane->bounds().extents.y, 0.0f, 1e-5f);
  struct Case {
    std::shared_ptr<const Mesh> mesh;
    glm::vec3 facing;
  } cases[] = {{plane, {0, 1, 0}}, {quad, {0, 0, -1}}};
  for (const Case& c : cases) {
    const auto& v = c.mesh->vertices();
    const auto& idx = c.mesh->indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      // A flat mesh through the origin has centroids lying in its own plane, so the outward test
      // used for closed shapes would give zero here. A known facing direction is used instead.
      glm::vec3 cross = glm::cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position);
      EXPECT_GT(glm::dot(cross, c.facing), 0.0f);
    }
  }
  EXPECT_EQ(Primitives::FindByName("Teapot"), nullptr);
}

TEST(Mesh, RefusesIndicesOutsideItsVerticesAndKeepsOldData) {
  Mesh mesh({{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}}, {0, 1, 2});
  std::uint32_t version = mesh.version();
  // Indices 1 and 2 point past the single vertex.
  EXPECT_FALSE(mesh.SetData({{{0, 0, 0}}}, {0, 1, 2}));
  // Both indices are in range, but two of them do not make a whole triangle.
  EXPECT_FALSE(mesh.SetData({{{0, 0, 0}}, {{1, 0, 0}}}, {0, 1}));
  EXPECT_EQ(mesh.vertices().size(), 3u);
  EXPECT_EQ(mesh.version(), version);
  EXPECT_TRUE(mesh.SetData({{{0, 0, 0}}, {{2, 0, 0}}, {{0, 4, 0}}}, {0, 2, 1}));
  EXPECT_GT(mesh.version(), version);
  // The bounds follow the new data: y runs from 0 to 4, so the half size is 2.
  EXPECT_NEAR(mesh.bounds().extents.y, 2.0f, 1e-6f);
}

}  // namespace
}  // namespace lurk
