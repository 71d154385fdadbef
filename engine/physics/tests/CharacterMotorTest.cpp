/*
 * Walks a capsule motor against boxes, a mesh, ramps and a ceiling, and checks where it ends up
 * and which collision flags it returns. The fixture inherits a rig holding one world and one
 * motor; a test adds obstacles first and then calls Move many times, as the motor advances only
 * through those calls. Table tests build a fresh rig per case, so that no obstacle or position
 * carries over.
 */
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsWorld.h"

namespace lurk {
namespace {

// A floor and a capsule standing on it; each test adds what it walks against.
struct Rig {
  // The floor's top is at y = 0. With the centre at 1 and a height of 2, motor.position is the
  // capsule's foot, and it starts one skin width above the floor.
  Rig() {
    AddBox({0, -0.5f, 0}, {40, 1, 40});
    motor.center = {0, 1, 0};
    motor.height = 2;
    motor.radius = 0.4f;
    motor.skinWidth = 0.05f;
    motor.stepOffset = 0.3f;
    motor.position = {0, 0.05f, 0};
  }
  void AddBox(glm::vec3 pos, glm::vec3 size, glm::quat rot = glm::quat(1, 0, 0, 0)) {
    BodyDesc d;
    d.shape.size = size;
    d.position = pos;
    d.rotation = rot;
    std::string error;
    EXPECT_NE(world.AddBody(d, error), NO_BODY) << error;
  }
  // Walks along +X at 3 m/s with gravity for `seconds`.
  void Walk(float seconds) {
    const float dt = 0.02f;
    // Rounding keeps a quotient just under a whole number from losing a step: 2 s gives 100 steps,
    // each 0.06 forward and 0.01 down.
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) motor.Move(world, glm::vec3(3 * dt, -25 * dt * dt, 0));
  }
  PhysicsWorld world;
  CharacterMotor motor;
};

class CharacterMotorTest : public ::testing::Test, public Rig {};

TEST_F(CharacterMotorTest, StandsOnTheFloorWithSkinGap) {
  motor.position.y = 1;
  // 60 moves of 0.1 ask for 6 m down from a height of 1, so the floor has to stop the fall.
  for (int i = 0; i < 60; ++i) motor.Move(world, {0, -0.1f, 0});
  EXPECT_TRUE(motor.grounded);
  EXPECT_NEAR(motor.position.y, motor.skinWidth, 0.01f);
}

TEST_F(CharacterMotorTest, LandsAndWalksOnTriangleMesh) {
  BodyDesc d;
  d.shape.type = ShapeType::Mesh;
  d.shape.vertices = {{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}};
  // Both triangles are wound counter-clockwise seen from above, so their normals point up at the
  // capsule.
  d.shape.indices = {0, 2, 1, 0, 3, 2};
  std::string error;
  ASSERT_NE(world.AddBody(d, error), NO_BODY) << error;
  motor.position = {0, 2, 0};
  for (int i = 0; i < 30; ++i) motor.Move(world, {0, -0.1f, 0});
  EXPECT_TRUE(motor.grounded);
  EXPECT_NEAR(motor.position.y, 1 + motor.skinWidth, 0.01f);
  Walk(1);
  EXPECT_NEAR(motor.position.x, 3.0f, 0.05f);
  // Holding this height shows that the mesh carried the walk; the floor lies 1 m lower.
  EXPECT_NEAR(motor.position.y, 1 + motor.skinWidth, 0.01f);
}

TEST_F(CharacterMotorTest, WallStopsAndSlides) {
  AddBox({2, 1, 0}, {0.2f, 2, 10});
  Walk(2);
  // The wall's near face is at 1.9, so the capsule's axis cannot pass 1.5. Unblocked, the walk
  // would reach 6.
  EXPECT_LT(motor.position.x, 2 - 0.1f - 0.4f + 0.001f);
  EXPECT_GT(motor.position.x, 2 - 0.1f - 0.4f - 0.1f);
  const std::uint32_t flags = motor.Move(world, {0.1f, -0.01f, 0.1f});
  EXPECT_TRUE(flags & COLLIDED_SIDES);
  EXPECT_TRUE(flags & COLLIDED_BELOW);
  EXPECT_GT(motor.position.z, 0.05f);  // slid along the wall
}

TEST_F(CharacterMotorTest, StepsUpToStepOffsetOnly) {
  struct Case {
    float rise;
    bool climbs;
  } cases[] = {{0.2f, true}, {0.28f, true}, {0.45f, false}};
  for (const Case& c : cases) {
    Rig r;
    // The box spans x from 2 to 12, so its front face is at 2. The free walk would reach 4.5, past
    // the 2.5 that proves a climb.
    r.AddBox({7, c.rise / 2, 0}, {10, c.rise, 4});
    r.Walk(1.5f);
    if (c.climbs) {
      EXPECT_GT(r.motor.position.x, 2.5f) << c.rise;
      EXPECT_NEAR(r.motor.position.y, c.rise + r.motor.skinWidth, 0.02f) << c.rise;
    } else {
      EXPECT_LT(r.motor.position.x, 2.0f) << c.rise;
    }
  }
}

// A doorway's lintel lower than the capsule's height plus its step: the raised step would
// catch on the lintel's face, walking on passes under it.
TEST_F(CharacterMotorTest, WalksUnderALintelThatAStepWouldHit) {
  // The lintel's underside is at 2.15. The capsule's top is at 2.05 when walking, but would be at
  // 2.35 when raised by the full step.
  AddBox({2.5f, 2.15f + 0.5f, 0}, {1, 1, 4});
  Walk(2);
  EXPECT_GT(motor.position.x, 4);
  EXPECT_NEAR(motor.position.y, motor.skinWidth, 0.01f);
}

TEST_F(CharacterMotorTest, SlopesUpToTheLimit) {
  for (float degrees : {25.0f, 60.0f}) {
    Rig r;
    // A ramp rising along +X from x = 1.
    const glm::quat tilt = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    // The local offset (5, -0.5) puts the low end of the ramp's top surface at (1, 0, 0) for
    // either angle, so the capsule meets no ledge there.
    r.AddBox(glm::vec3(1, 0, 0) + tilt * glm::vec3(5, -0.5f, 0), {10, 1, 4}, tilt);
    r.Walk(2.5f);
    if (degrees < 45) EXPECT_GT(r.motor.position.y, 1.0f) << degrees;
    else EXPECT_LT(r.motor.position.y, 0.6f) << degrees;
  }
}

TEST_F(CharacterMotorTest, CeilingAndBadInput) {
  AddBox({0, 3, 0}, {4, 0.2f, 4});
  const std::uint32_t flags = motor.Move(world, {0, 2, 0});
  EXPECT_TRUE(flags & COLLIDED_ABOVE);
  // The ceiling's underside is at 2.9 and the capsule's top starts at 2.05, so the upward move of
  // 2 must be cut short.
  EXPECT_LT(motor.position.y + 2, 2.9f);
  const glm::vec3 before = motor.position;
  // A NaN move must change nothing: the position is compared exactly, since a single NaN stored
  // there would spoil later moves.
  EXPECT_EQ(motor.Move(world, {std::nanf(""), 0, 0}), COLLIDED_NONE);
  EXPECT_EQ(motor.position, before);
}

}  // namespace
}  // namespace lurk
