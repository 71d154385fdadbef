/*
 * Pins down the conventions of the maths helpers: axis directions, rotation order and angle ranges
 * in degrees, rounding, damping, noise and random ranges. The tests call static functions and
 * compare with small tolerances where floats are computed. Random keeps its generator state
 * between calls, so its test seeds it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Rotation.h"

namespace lurk {
namespace {

// Compares each component by itself, so a failure names the axis that is off.
void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(RotationTest, ConventionsYawRightPitchDown) {
  ExpectVec(Rotation::Euler(0, 90, 0) * Rotation::FORWARD, {1, 0, 0});
  // Positive pitch looks down: y is -sin 30 = -0.5 and z is cos 30, half the root of 3.
  ExpectVec(Rotation::Euler(30, 0, 0) * Rotation::FORWARD, {0, -0.5f, std::sqrt(3.0f) / 2});
  // Z, then X, then Y.
  const glm::quat q = Rotation::Euler(20, 40, 60);
  const glm::quat manual = Rotation::AngleAxis(40, Rotation::UP) * Rotation::AngleAxis(20, Rotation::RIGHT) *
                           Rotation::AngleAxis(60, Rotation::FORWARD);
  // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
  EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-5f);
}

TEST(RotationTest, EulerRoundTripsIntoZeroTo360) {
  const glm::vec3 cases[] = {{10, 20, 30}, {350, 270, 5}, {0, 359.5f, 0}, {80, 190, 0}};
  for (const glm::vec3& c : cases) ExpectVec(Rotation::ToEuler(Rotation::Euler(c)), c);
  // Negative angles come back wrapped: -10 as 350 and -90 as 270.
  ExpectVec(Rotation::ToEuler(Rotation::Euler(-10, -90, 0)), {350, 270, 0});
}

TEST(RotationTest, LookRotationAndRotateTowards) {
  ExpectVec(Rotation::LookRotation({1, 0, 0}) * Rotation::FORWARD, {1, 0, 0});
  EXPECT_NEAR(Rotation::ToEuler(Rotation::LookRotation({-1, 0, 0})).y, 270, 1e-3f);
  // A zero vector has no direction, and the result is then the identity, not NaN.
  EXPECT_EQ(Rotation::LookRotation({0, 0, 0}), Rotation::Identity());
  const glm::quat to = Rotation::Euler(0, 90, 0);
  EXPECT_NEAR(Rotation::Angle(Rotation::RotateTowards(Rotation::Identity(), to, 30), Rotation::Identity()), 30, 1e-3f);
  // The step of 300 is larger than the 90 degrees left, so the turn stops at the target.
  EXPECT_NEAR(Rotation::Angle(Rotation::RotateTowards(Rotation::Identity(), to, 300), to), 0, 1e-3f);
}

TEST(MathfTest, RoundingAnglesAndApproach) {
  // Halves go to the even neighbour: 7.5 to 8, but 6.5 to 6 and -2.5 to -2.
  EXPECT_EQ(Mathf::RoundToInt(7.5f), 8);
  EXPECT_EQ(Mathf::RoundToInt(6.5f), 6);
  EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
  EXPECT_EQ(Mathf::RoundToInt(80.4f), 80);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  // The difference takes the short way round, and an exact half turn comes out as +180, not -180.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.9f, 1, 0.3f), 1);
}

TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
  float v = 0, x = 0;
  float maxSeen = 0;
  for (int i = 0; i < 200; ++i) {
    // The velocity v is updated by the call and must be handed back unchanged on the next step.
    x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60);
    maxSeen = std::max(maxSeen, x);
  }
  EXPECT_NEAR(x, 10, 1e-3f);
  EXPECT_LE(maxSeen, 10.0f);
  // Frame-rate independence: 1 s at 30 and at 120 frames per second end close together.
  float v30 = 0, x30 = 0, v120 = 0, x120 = 0;
  for (int i = 0; i < 30; ++i) x30 = Mathf::SmoothDamp(x30, 1, v30, 0.5f, 1.0f / 30);
  for (int i = 0; i < 120; ++i) x120 = Mathf::SmoothDamp(x120, 1, v120, 0.5f, 1.0f / 120);
  EXPECT_NEAR(x30, x120, 0.01f);
}

TEST(MathfTest, PerlinNoiseStaysInUnitRangeAndIsSmooth) {
  float lo = 1, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    // x runs from 0 to about 185 and y from -20 to about 35, so negative coordinates are covered
    // too.
    const float x = i * 0.037f, y = i * 0.011f - 20;
    const float n = Mathf::PerlinNoise(x, y);
    lo = std::min(lo, n);
    hi = std::max(hi, n);
    EXPECT_LT(std::fabs(Mathf::PerlinNoise(x + 0.001f, y) - n), 0.01f);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // The noise must really spread out; a constant 0.5 would pass the range checks above.
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  // At whole-number coordinates the noise sits at its midpoint.
  EXPECT_FLOAT_EQ(Mathf::PerlinNoise(3, 7), 0.5f);
}

TEST(RandomTest, SeededRangesIncludeEndsAndIntsExcludeTop) {
  Random::Seed(42);
  const float first = Random::Value();
  Random::Seed(42);
  EXPECT_EQ(Random::Value(), first);
  bool sawTop = false;
  for (int i = 0; i < 100000; ++i) {
    const int n = Random::Range(0, 3);
    // ASSERT leaves the test at the first bad draw, where EXPECT could report thousands.
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
    sawTop |= n == 2;
    const float f = Random::Range(2.0f, 5.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 5.0f);
  }
  EXPECT_TRUE(sawTop);
  // An empty integer range gives back its lower end.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace lurk
