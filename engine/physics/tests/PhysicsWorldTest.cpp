/*
 * Drives the physics world directly, without engine or components, and checks ray queries, refusal
 * of bad input, trigger and contact events, and body motion. Each test owns its world, adds bodies
 * through the helpers and steps by hand. Events are read right after the Step that produced them,
 * while the exits caused by disabling or removing a body come back from that call itself. Expected
 * numbers follow from the box sizes, positions and step lengths in the tests.
 */
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

namespace lurk {
namespace {

BodyDesc Box(glm::vec3 pos, glm::vec3 size, int layer = 0, bool trigger = false) {
  BodyDesc d;
  d.shape.type = ShapeType::Box;
  d.shape.size = size;
  d.position = pos;
  d.layer = layer;
  d.isTrigger = trigger;
  return d;
}

// For bodies that must be accepted. Tests of refused input call AddBody themselves and look at the
// error.
BodyId Add(PhysicsWorld& w, const BodyDesc& d) {
  std::string error;
  const BodyId id = w.AddBody(d, error);
  EXPECT_NE(id, NO_BODY) << error;
  return id;
}

TEST(PhysicsWorldTest, RaysHonourMaskTriggersLengthAndStartInside) {
  PhysicsWorld w;
  // The three bodies stand in line on layers 2, 0 and 3, so a mask can pick out each one.
  const BodyId trigger = Add(w, Box({0, 0, 2}, {2, 2, 0.2f}, 2, true));
  const BodyId wall = Add(w, Box({0, 0, 5}, {2, 2, 0.2f}, 0));
  const BodyId other = Add(w, Box({0, 0, 8}, {2, 2, 0.2f}, 3));
  const glm::vec3 o(0, 0, 0), fwd(0, 0, 1);
  struct Case {
    const char* what;
    glm::vec3 origin;
    float length;
    std::uint32_t mask;
    bool triggers;
    BodyId expect;
  } cases[] = {
      {"all layers, triggers skipped", o, 100, 0xFFFFFFFFu, false, wall},
      {"all layers, triggers hit", o, 100, 0xFFFFFFFFu, true, trigger},
      {"trigger layer only, triggers hit", o, 100, 1u << 2, true, trigger},
      {"trigger layer only, triggers skipped", o, 100, 1u << 2, false, NO_BODY},
      {"mask skips the wall", o, 100, 1u << 3, false, other},
      {"too short", o, 4.8f, 0xFFFFFFFFu, false, NO_BODY},
      {"starts inside the wall", {0, 0, 5}, 100, 1u | (1u << 3), false, other},
  };
  // The wall's near face is at 4.9, so a length of 4.8 misses it. The last case starts inside the
  // wall and must report the body behind it, not the wall.
  for (const Case& c : cases) {
    RayHit hit;
    const bool any = w.Raycast(c.origin, fwd, c.length, c.mask, c.triggers, hit);
    EXPECT_EQ(any, c.expect != NO_BODY) << c.what;
    // The hit is new for each case, so on a miss its body must still read NO_BODY.
    EXPECT_EQ(hit.body, c.expect) << c.what;
  }
  RayHit hit;
  // The direction has length 3, yet the distance must come out in world units, 5 - 0.1 = 4.9, and
  // not as a multiple of the direction.
  ASSERT_TRUE(w.Raycast(o, {0, 0, 3}, 100, 1u, false, hit));
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.9f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

  const auto all = w.RaycastAll(o, fwd, 100, 0xFFFFFFFFu, true);
  ASSERT_EQ(all.size(), 3u);
  // The results must run from near to far.
  EXPECT_EQ(all[0].body, trigger);
  EXPECT_EQ(all[1].body, wall);
  EXPECT_EQ(all[2].body, other);
}

// Each shape placed 5 m ahead (nearest face at 4.5 m), hit from outside and from inside.
TEST(PhysicsWorldTest, RaysFindEveryShapeKind) {
  ShapeDesc box, turned, sphere, capsule, mesh, offset;
  box.size = {1, 1, 1};
  turned.size = {1, 1, 1};
  sphere.type = ShapeType::Sphere;
  capsule.type = ShapeType::Capsule;
  capsule.height = 3;
  mesh.type = ShapeType::Mesh;
  mesh.vertices = {{-1, -1, -0.5f}, {1, -1, -0.5f}, {0, 1, -0.5f}};
  // This winding gives a normal along +Z, the way the ray travels, yet the hit must report -Z: the
  // triangle is struck from behind and its normal turned to face the ray.
  mesh.indices = {0, 1, 2};
  offset.size = {1, 1, 1};
  // The shape's centre shifts the box 1 m towards the ray, so its near face is at 5 - 1 - 0.5 =
  // 3.5.
  offset.center = {0, 0, -1};
  struct Case {
    const char* what;
    ShapeDesc shape;
    glm::quat rotation;
    float distance;
  } cases[] = {
      {"box", box, glm::quat(1, 0, 0, 0), 4.5f},
      {"box turned 45 degrees", turned, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)), 5 - std::sqrt(0.5f)},
      {"sphere", sphere, glm::quat(1, 0, 0, 0), 4.5f},
      {"capsule", capsule, glm::quat(1, 0, 0, 0), 4.5f},
      {"mesh", mesh, glm::quat(1, 0, 0, 0), 4.5f},
      {"box with centre", offset, glm::quat(1, 0, 0, 0), 3.5f},
  };
  for (const Case& c : cases) {
    PhysicsWorld w;
    BodyDesc d;
    d.shape = c.shape;
    d.position = {0, 0, 5};
    d.rotation = c.rotation;
    const BodyId id = Add(w, d);
    RayHit hit;
    ASSERT_TRUE(w.Raycast({0, 0, 0}, {0, 0, 1}, 10, 0xFFFFFFFFu, false, hit)) << c.what;
    EXPECT_EQ(hit.body, id) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.what;
    // The turned box meets the ray with an edge, at half its diagonal before the centre: 5 - 0.707
    // = 4.293. Both faces there slope 45 degrees, so the normal's z is -0.707.
    EXPECT_NEAR(hit.normal.z, c.what == std::string("box turned 45 degrees") ? -std::sqrt(0.5f) : -1.0f, 2e-3f)
        << c.what;
    // A mesh is a surface with no inside to start from, so the check from within covers the other
    // shapes.
    if (c.shape.type != ShapeType::Mesh) {
      EXPECT_FALSE(w.Raycast(w.Bounds(id).center(), {0, 0, 1}, 10, 0xFFFFFFFFu, false, hit)) << c.what << " inside";
    }
  }
}

TEST(PhysicsWorldTest, BadInputIsRefused) {
  PhysicsWorld w;
  const float nan = std::nanf("");
  std::string error;
  for (glm::vec3 size : {glm::vec3(0, 1, 1), glm::vec3(-1, 1, 1), glm::vec3(nan, 1, 1), glm::vec3(1e19f, 1, 1)}) {
    EXPECT_EQ(w.AddBody(Box({0, 0, 0}, size), error), NO_BODY);
    EXPECT_FALSE(error.empty());
  }
  // A dynamic body this large fails inside the physics library (its inertia overflows).
  BodyDesc huge = Box({0, 0, 0}, glm::vec3(1e19f));
  huge.kind = BodyKind::Dynamic;
  huge.mass = 1;
  EXPECT_EQ(w.AddBody(huge, error), NO_BODY);
  EXPECT_NE(error.find("at most 100 km"), std::string::npos) << error;
  EXPECT_EQ(w.AddBody(Box({nan, 0, 0}, {1, 1, 1}), error), NO_BODY);
  EXPECT_EQ(w.AddBody(Box({1e19f, 0, 0}, {1, 1, 1}), error), NO_BODY);
  BodyDesc mesh = Box({0, 0, 0}, {1, 1, 1});
  mesh.shape.type = ShapeType::Mesh;
  mesh.shape.vertices = {{0, 0, 0}, {1, 0, 0}};
  // Index 2 points past the two vertices, and the error must say that an index is at fault.
  mesh.shape.indices = {0, 1, 2};
  EXPECT_EQ(w.AddBody(mesh, error), NO_BODY);
  EXPECT_NE(error.find("index"), std::string::npos);

  const BodyId wall = Add(w, Box({0, 0, 5}, {2, 2, 0.2f}));
  RayHit hit;
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {nan, 0, 1}, 10, 0xFFFFFFFFu, false, hit));
  // A zero vector has no direction, so the query must report a miss and not divide by its length.
  EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 0}, 10, 0xFFFFFFFFu, false, hit));
  EXPECT_FALSE(w.SetPose(wall, {nan, 0, 0}, glm::quat(1, 0, 0, 0)));
  // A refused pose must leave the body where it was.
  EXPECT_NEAR(w.Position(wall).z, 5.0f, 1e-6f);
  ShapeDesc bad;
  bad.size = {1, nan, 1};
  EXPECT_FALSE(w.SetShape(wall, bad, error));
  // The ray still hits, so the refused shape did not replace or remove the old one.
  EXPECT_TRUE(w.Raycast({0, 0, 0}, {0, 0, 1}, 10, 0xFFFFFFFFu, false, hit));
}

// Overlap bookkeeping: enter once, stay every step (even while the body sleeps), exit when
// the body leaves or is disabled or removed.
TEST(PhysicsWorldTest, TriggerEnterStayExit) {
  PhysicsWorld w;
  Add(w, Box({0, -0.5f, 0}, {20, 1, 20}));
  const BodyId zone = Add(w, Box({0, 1, 0}, {4, 2, 4}, 0, true));
  BodyDesc crate = Box({0, 0.5f, 0}, {1, 1, 1});
  crate.kind = BodyKind::Dynamic;
  // Marks the crate as a body that sets triggers off. Bodies without it, such as the floor, cause
  // no trigger events in these tests.
  crate.mover = true;
  const BodyId box = Add(w, crate);
  auto kinds = [&] {
    std::string s;
    for (const TriggerEvent& e : w.triggerEvents()) {
      EXPECT_EQ(e.trigger, zone);
      EXPECT_EQ(e.other, box);
      // The letter is picked by the enum's value, so Enter, Stay and Exit must be 0, 1 and 2. A
      // doubled event shows up as two letters.
      s += "ESX"[e.kind];
    }
    return s;
  };
  w.Step(0.02f);
  EXPECT_EQ(kinds(), "E");
  // 6 s of rest gives the crate time to fall asleep. ASSERT ends the test at the first wrong step,
  // where EXPECT could repeat the failure 300 times.
  for (int i = 0; i < 300; ++i) {
    w.Step(0.02f);
    ASSERT_EQ(kinds(), "S");
  }
  EXPECT_TRUE(w.IsSleeping(box));
  w.Step(0.02f);
  EXPECT_EQ(kinds(), "S");

  const auto exits = w.SetEnabled(box, false);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].kind, TriggerEvent::Exit);
  w.Step(0.02f);
  // The exit was handed out by SetEnabled, so the step must not report it a second time.
  EXPECT_EQ(kinds(), "");
  w.SetEnabled(box, true);
  w.Step(0.02f);
  EXPECT_EQ(kinds(), "E");
  w.SetPose(box, {10, 0.5f, 0}, glm::quat(1, 0, 0, 0));
  w.Step(0.02f);
  // Unlike disabling, moving a body away reports its exit in the next step.
  EXPECT_EQ(kinds(), "X");
  w.SetPose(box, {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
  w.Step(0.02f);
  EXPECT_EQ(kinds(), "E");
  // Removing the trigger itself also ends the overlap, and the one exit is returned here.
  EXPECT_EQ(w.RemoveBody(zone).size(), 1u);
  w.Step(0.02f);
  EXPECT_EQ(kinds(), "");
}

TEST(PhysicsWorldTest, StaticGeometryDoesNotSetTriggersOffAndMatrixFilters) {
  PhysicsWorld w;
  Add(w, Box({0, 0, 0}, {1, 1, 1}));
  Add(w, Box({0, 0, 0}, {2, 2, 2}, 0, true));
  BodyDesc mover = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5);
  mover.kind = BodyKind::Kinematic;
  mover.mover = true;
  Add(w, mover);
  // The mover is on layer 5 and the trigger on layer 0, so this pair alone decides whether they
  // meet.
  w.matrix().SetIgnore(0, 5, true);
  w.Step(0.02f);
  EXPECT_TRUE(w.triggerEvents().empty());
  w.matrix().SetIgnore(0, 5, false);
  w.Step(0.02f);
  // One event for the mover. The plain box overlaps the trigger too and must stay silent.
  EXPECT_EQ(w.triggerEvents().size(), 1u);
}

TEST(PhysicsWorldTest, ContactReportsRelativeVelocityOnce) {
  PhysicsWorld w;
  const BodyId floor = Add(w, Box({0, -0.5f, 0}, {20, 1, 20}));
  BodyDesc crate = Box({0, 2, 0}, {1, 1, 1});
  crate.kind = BodyKind::Dynamic;
  const BodyId box = Add(w, crate);
  int enters = 0;
  float speed = 0;
  for (int i = 0; i < 200; ++i) {
    w.Step(0.01f);
    for (const ContactEvent& c : w.contactEvents()) {
      ++enters;
      // The order of a and b in a contact is not fixed, so both are accepted.
      EXPECT_TRUE((c.a == box && c.b == floor) || (c.a == floor && c.b == box));
      speed = glm::length(c.relativeVelocity);
    }
  }
  // The crate lies on the floor for most of the 2 s, and that lasting contact must count once.
  EXPECT_EQ(enters, 1);
  EXPECT_NEAR(speed, std::sqrt(2 * 9.81f * 1.5f), 0.5f);  // fell 1.5 m
}

TEST(PhysicsWorldTest, VelocityChangesKinematicSwitchAndBounds) {
  PhysicsWorld w;
  // Without gravity the positions below depend on the set velocities alone.
  w.SetGravity({0, 0, 0});
  BodyDesc d = Box({0, 0, 0}, {1, 2, 1});
  d.kind = BodyKind::Kinematic;
  d.mass = 3;
  const BodyId b = Add(w, d);
  w.SetLinearVelocity(b, {1, 0, 0});  // kinematic bodies ignore it
  w.Step(0.1f);
  EXPECT_NEAR(w.Position(b).x, 0.0f, 1e-6f);
  w.SetKind(b, BodyKind::Dynamic, 3);
  w.SetLinearVelocity(b, w.LinearVelocity(b) + glm::vec3(2, 0, 0));
  w.ApplyImpulse(b, {0, 0, 3});  // 1 m/s for 3 kg
  w.Step(0.5f);
  // 2 m/s for 0.5 s gives 1 m. Had the velocity set while kinematic been kept, the sum would be 3
  // m/s and x would reach 1.5.
  EXPECT_NEAR(w.Position(b).x, 1.0f, 1e-3f);
  EXPECT_NEAR(w.Position(b).z, 0.5f, 1e-3f);
  const AxisBox box = w.Bounds(b);
  EXPECT_NEAR(box.size().y, 2.0f, 1e-4f);
  EXPECT_TRUE(box.Contains(w.Position(b)));
  // The body is 2 tall, so its bounds end 1 above the centre and 1.1 falls outside.
  EXPECT_FALSE(box.Contains(w.Position(b) + glm::vec3(0, 1.1f, 0)));
}

}  // namespace
}  // namespace lurk
