/*
 * Checks the geometry of boxes and the camera with plain arithmetic, without a GL context.
 * TestView supplies one lens, which the camera tests then move, turn or break before asking for a
 * frustum, a ray, a screen point or a projection. The expected values follow from that lens: 60
 * degrees of vertical view and an aspect of 200 / 100 = 2.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/render/Bounds.h"
#include "engine/render/CameraView.h"

namespace lurk {
namespace {

CameraView TestView() {
  CameraView c;
  c.fieldOfView = 60.0f;
  c.nearClip = 0.3f;
  c.farClip = 50.0f;
  c.pixelWidth = 200;
  c.pixelHeight = 100;
  return c;
}

TEST(Bounds, TransformedGrowsWithRotationAndFollowsTranslation) {
  Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)) *
                glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                glm::scale(glm::mat4(1.0f), glm::vec3(2, 1, 1));
  Bounds b = unit.Transformed(m);
  EXPECT_NEAR(b.center.x, 3.0f, 1e-5f);
  // After the scale the half sizes are 1 and 0.5 in x and z. Turned by 45 degrees, both add to
  // each axis: (1 + 0.5) * 0.707 = 1.06. The height stays 0.5, as the turn is about y.
  EXPECT_NEAR(b.extents.x, (1.0f + 0.5f) * std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
  EXPECT_NEAR(b.extents.z, (1.0f + 0.5f) * std::sqrt(0.5f), 1e-5f);
  // The box ends at x 0.5, so the point is 2 away, squared 4; a point inside gives 0.
  EXPECT_FLOAT_EQ(unit.SqrDistance({2.5f, 0, 0}), 4.0f);
  EXPECT_EQ(unit.SqrDistance({0.2f, 0.1f, 0}), 0.0f);
}

// The camera at the origin with no rotation looks along +Z with +X to its right.
TEST(CameraView, FrustumTestOfBoundsWithoutGpu) {
  CameraView cam = TestView();
  Frustum f = cam.frustum();
  // At z 10 the view reaches 10 * tan(30) = 5.77 up and twice that, 11.55, sideways. The box at z
  // 50.2 begins at 49.7, within the far clip of 50, while the one at 52 begins at 51.5.
  struct Case {
    const char* what;
    glm::vec3 center;
    float half;
    bool visible;
  } cases[] = {
      {"ahead", {0, 0, 10}, 0.5f, true},
      {"behind", {0, 0, -10}, 0.5f, false},
      {"past the far clip", {0, 0, 52}, 0.5f, false},
      {"straddling the far clip", {0, 0, 50.2f}, 0.5f, true},
      {"far to the right", {30, 0, 10}, 0.5f, false},
      {"straddling the left edge", {-10.0f * 2.0f * std::tan(glm::radians(30.0f)) * 0.5f * 2.0f, 0, 10}, 1.0f, true},
      {"above the view", {0, 10, 10}, 0.5f, false},
      {"around the camera", {0, 0, 0}, 1.0f, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.Intersects(Bounds{c.center, glm::vec3(c.half)}), c.visible) << c.what;
  }
  cam.farClip = 100.0f;
  EXPECT_TRUE(cam.frustum().Intersects(Bounds{{0, 0, 60}, glm::vec3(0.5f)})) << "far clip moved out";
  cam.rotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
  EXPECT_TRUE(cam.frustum().Intersects(Bounds{{0, 0, -10}, glm::vec3(0.5f)})) << "turned round";
}

TEST(CameraView, ScreenPointsFollowTheLeftHandedConventions) {
  CameraView cam = TestView();
  cam.position = {1, 2, 3};
  cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));  // yaw right: looks along +X

  Ray centre = cam.ScreenPointToRay({100, 50});
  EXPECT_NEAR(centre.direction.x, 1.0f, 1e-4f);
  EXPECT_NEAR(centre.direction.y, 0.0f, 1e-4f);
  // Rays start on the near plane, not at the camera position.
  EXPECT_NEAR(glm::length(centre.origin - cam.position), cam.nearClip, 1e-3f);

  Ray top = cam.ScreenPointToRay({100, 100});  // y up from the bottom edge
  // Row 100 is the top edge, half of the 60 degree view above the axis.
  EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-2f);

  // Looking along +X, the world's -Z lies to the right.
  glm::vec3 right = cam.WorldToScreenPoint(cam.position + glm::vec3(5, 0, -1));
  EXPECT_GT(right.x, 100.0f);
  // z is the depth along the view axis, 5, not the distance to the point, which is sqrt(26).
  EXPECT_NEAR(right.z, 5.0f, 1e-4f);
  EXPECT_LT(cam.WorldToScreenPoint(cam.position - glm::vec3(5, 0, 0)).z, 0.0f) << "behind";

  glm::vec3 p = cam.position + glm::vec3(7, 1.5f, 2);
  glm::vec3 screen = cam.WorldToScreenPoint(p);
  Ray back = cam.ScreenPointToRay({screen.x, screen.y});
  // The ray through the projected pixel must lead back to p, so the dot product of the two unit
  // vectors is 1.
  glm::vec3 toP = glm::normalize(p - back.origin);
  EXPECT_NEAR(glm::dot(toP, back.direction), 1.0f, 1e-5f);
}

TEST(CameraView, DegenerateLensStaysFinite) {
  CameraView cam = TestView();
  // Equal clip planes and a height of 0 would each put a zero into a divisor of a plain
  // perspective matrix.
  cam.nearClip = 0.0f;
  cam.farClip = 0.0f;
  cam.pixelHeight = 0;
  glm::mat4 p = cam.ProjectionMatrix();
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
  }
}

}  // namespace
}  // namespace lurk
