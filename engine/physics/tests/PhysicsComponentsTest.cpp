/*
 * Runs the physics components inside a real engine and checks what game code sees: contact
 * callbacks, ray queries, body motion, the character controller and scene loading. Tests build
 * objects in the active scene, advance time with Step, which ticks the engine, and read results
 * from components or from the shared log. Recorders append to that log in callback order and Take
 * empties it, so an expectation covers just the events since the previous Take. Changes such as
 * disabling a collider are checked both before and after the next Step, because some effects must
 * be immediate.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace lurk {
namespace {

// Writes every contact callback as "<kind> <other object>" into a shared log.
struct Recorder : Behaviour {
  std::vector<std::string>* log = nullptr;
  void Note(const char* kind, Collider* other) {
    log->push_back(gameObject().name + " " + kind + " " + other->gameObject().name);
  }
  void OnTriggerEnter(Collider* other) override { Note("enter", other); }
  void OnTriggerStay(Collider* other) override { Note("stay", other); }
  void OnTriggerExit(Collider* other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("hit", c.collider);
    // Keeps the speed of the latest hit, which a test can compare with the speed of a free fall.
    speed = glm::length(c.relativeVelocity);
  }
  float speed = 0;
};

class PhysicsComponentsTest : public ::testing::Test {
 protected:
  // The fixed step equals the 0.02 s that Step passes to Tick, so frames and physics steps line
  // up.
  void SetUp() override { Time::SetFixedDeltaTime(0.02f); }
  GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size, bool trigger = false) {
    GameObject* o = engine.ActiveScene().CreateObject(name);
    o->transform().SetPosition(pos);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return o;
  }
  Recorder* Record(GameObject* o) {
    auto* r = o->AddComponent<Recorder>();
    // The log must be set before the first callback, as Note writes through the pointer without a
    // check.
    r->log = &log;
    return r;
  }
  // The exchange returns the events and leaves an empty log behind for the next check.
  std::vector<std::string> Take() { return std::exchange(log, {}); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Tick(0.02f);
  }

  Engine engine;
  // Members are built in order and destroyed in reverse, so the physics system starts after the
  // engine and is gone before it.
  PhysicsSystem physics;
  std::vector<std::string> log;
};

TEST_F(PhysicsComponentsTest, TriggerOrderWithDisableAndDestroy) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
  GameObject* mover = Box("Mover", {10, 0, 0}, {1, 1, 1});
  // Kinematic, so the object stays where its transform puts it and does not fall between steps.
  mover->AddComponent<Rigidbody>()->SetKinematic(true);
  Record(zone);
  Record(mover);
  Step();
  EXPECT_TRUE(Take().empty());

  mover->transform().SetPosition({0, 0, 0});
  Step();
  // The order matters here: the trigger's own recorder is told first, then the other object's.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone stay Mover", "Mover stay Zone"}));

  mover->GetComponent<BoxCollider>()->SetEnabled(false);
  // No Step runs in between, so the exits must be delivered from inside SetEnabled.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone exit Mover", "Mover exit Zone"}));
  Step();
  // The exit was already delivered, so the following step must not report it again.
  EXPECT_TRUE(Take().empty());
  mover->GetComponent<BoxCollider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));

  zone->SetActive(false);  // the zone's own recorder is off by now
  EXPECT_EQ(Take(), (std::vector<std::string>{"Mover exit Zone"}));
  zone->SetActive(true);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));

  // A destroyed object's behaviours still hear the exit: their OnDestroy has not run yet.
  Destroy(mover);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Zone exit Mover", "Mover exit Zone"}));
  // These steps run after the destruction and must not produce a second exit.
  Step(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsComponentsTest, RaysSeeMasksTriggersAndRuntimeLayers) {
  GameObject* door = Box("DoorZone", {0, 1, 3}, {2, 2, 0.5f}, true);
  door->layer = 6;
  GameObject* wall = Box("Wall", {0, 1, 6}, {4, 2, 0.5f});
  wall->tag = "Wall";
  Step();
  const glm::vec3 eye(0, 1, 0), fwd(0, 0, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(eye, fwd, hit, 10, Layers::ALL, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject(), wall);
  EXPECT_EQ(hit.tag(), "Wall");
  // The wall is 0.5 thick and centred at 6, so its near face is at 5.75.
  EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast(eye, fwd, hit, 10, Layers::Bit(6), QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.gameObject(), door);
  // The door zone's near face is at 2.75, beyond the ray's length of 2.
  EXPECT_FALSE(Physics::Raycast(eye, fwd, hit, 2, Layers::Bit(6), QueryTriggerInteraction::Collide));
  // The line ends at z = 5, before the wall's face, and the mask for layer 0 leaves out the door
  // zone on layer 6.
  EXPECT_FALSE(Physics::Linecast(eye, {0, 1, 5}, Layers::Bit(0), QueryTriggerInteraction::Collide));
  EXPECT_EQ(Physics::RaycastAll(eye, fwd, 10, Layers::ALL, QueryTriggerInteraction::Collide).size(), 2u);

  wall->layer = 9;  // takes effect for the next query
  // No Step runs after the layer change, so the query itself has to pick up the new layer.
  EXPECT_FALSE(Physics::Raycast(eye, fwd, hit, 10, Layers::Bit(0), QueryTriggerInteraction::Ignore));
  EXPECT_TRUE(Physics::Raycast(eye, fwd, hit, 10, Layers::Bit(9), QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsComponentsTest, FallingBodyHitsFloorSleepsAndWakes) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* crate = Box("Crate", {0, 2.5f, 0}, {1, 1, 1});
  auto* body = crate->AddComponent<Rigidbody>();
  Recorder* r = Record(crate);
  // The crate's centre falls 2 m, from 2.5 to 0.5, which takes about 0.64 s of these 2 s.
  Step(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  // One entry, although the crate goes on resting on the floor: a lasting contact is not a new
  // hit.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Crate hit Floor"}));
  // Free fall over 2 m gives about 6.26 m/s. The tolerance leaves room for the fixed steps.
  EXPECT_NEAR(r->speed, std::sqrt(2 * 9.81f * 2.0f), 0.5f);
  Step(150);
  EXPECT_TRUE(body->IsSleeping());

  body->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(body->IsSleeping());
  // A velocity change ignores mass and can be read back before the next step.
  EXPECT_NEAR(body->velocity().y, 5.0f, 1e-4f);
  Step();
  // One step at 5 m/s lifts the crate by nearly 0.1, so it passes 0.55 from its rest height of
  // 0.5.
  EXPECT_GT(crate->transform().position().y, 0.55f);

  // Kinematic: the transform leads and forces do nothing.
  body->SetKinematic(true);
  crate->transform().SetPosition({3, 4, 0});
  body->AddForce({0, 100, 0}, ForceMode::Impulse);
  Step(10);
  EXPECT_NEAR(crate->transform().position().y, 4.0f, 1e-5f);
  // The switch back to dynamic must come before the torque, because forces do nothing on a
  // kinematic body.
  body->SetKinematic(false);
  body->AddRelativeTorque({0, 2, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(body->angularVelocity().y, 2.0f, 1e-4f);
}

// An object that changes layer at run time stops colliding with what its new layer ignores.
TEST_F(PhysicsComponentsTest, LayerChangeAppliesTheMatrix) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  Physics::IgnoreLayerCollision(0, 7);
  // The pair was set as (0, 7) and is read as (7, 0): the matrix is symmetric.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 0));
  Step(30);
  // Both objects are still on layer 0, so ignoring the pair 0 and 7 must not drop the crate yet.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
  crate->layer = 7;
  Step(30);
  // 0.6 s of free fall covers about 1.77 m, from 0.5 to roughly -1.27.
  EXPECT_LT(crate->transform().position().y, -1.0f);
}

TEST_F(PhysicsComponentsTest, ControllerMovesSetsTriggersOffAndStopsWhenDisabled) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Box("Wall", {3, 1, 0}, {0.2f, 2, 10});
  GameObject* zone = Box("Zone", {1.5f, 1, 0}, {1, 2, 2}, true);
  Record(zone);
  GameObject* player = engine.ActiveScene().CreateObject("Player");
  auto* cc = player->AddComponent<CharacterController>();
  cc->SetHeight(1.8f);
  cc->SetRadius(0.4f);
  cc->SetCenter({0, 0.9f, 0});
  Step();
  // The moves ask for 5 m in total, so the wall at x = 3 has to stop the player. The tick comes
  // first, so the next frame's physics sees the position this move left.
  for (int i = 0; i < 100; ++i) {
    engine.Tick(0.02f);
    cc->Move(glm::vec3(0.05f, -0.01f, 0));
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_TRUE(cc->collisionFlags() & COLLIDED_SIDES);
  EXPECT_NEAR(player->transform().position().x, 3 - 0.1f - 0.4f - cc->skinWidth, 0.02f);
  const std::vector<std::string> events = Take();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "Zone enter Player");
  // The zone ends at x = 2, so a capsule of radius 0.4 is clear of it past 2.4, just before the
  // wall stops it.
  EXPECT_EQ(events.back(), "Zone exit Player");  // it walked through

  cc->Move({-0.1f, 0, 0});
  // Velocity is the distance moved over the frame time: -0.1 in 0.02 s is -5 m/s.
  EXPECT_NEAR(cc->velocity().x, -0.1f / Time::deltaTime(), 1e-2f);
  cc->SetEnabled(false);
  const glm::vec3 at = player->transform().position();
  EXPECT_EQ(cc->Move({-1, 0, 0}), COLLIDED_NONE);
  EXPECT_EQ(player->transform().position(), at);
  player->transform().SetPosition({-5, 0.1f, 0});  // teleport while off
  cc->SetEnabled(true);
  cc->Move({0, -0.2f, 0});
  // The controller must resume from the transform's new place; continuing from its old one would
  // bring the player back near the wall.
  EXPECT_NEAR(player->transform().position().x, -5, 1e-5f);
  EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsComponentsTest, DegenerateCollidersAreRefused) {
  GameObject* o = Box("Box", {0, 0, 0}, {1, 1, 1});
  auto* box = o->GetComponent<BoxCollider>();
  for (glm::vec3 bad : {glm::vec3(0, 1, 1), glm::vec3(1, -2, 1), glm::vec3(1, NAN, 1)}) {
    box->SetSize(bad);
    // A refused size leaves the previous one in place, with no partly applied value.
    EXPECT_EQ(box->size(), glm::vec3(1));
  }
  auto* sphere = engine.ActiveScene().CreateObject("Ball")->AddComponent<SphereCollider>();
  sphere->SetRadius(-1);
  // 0.5 is the radius the component had before the refused call.
  EXPECT_EQ(sphere->radius(), 0.5f);
  EXPECT_TRUE(box->Contains({0.4f, 0.4f, -0.4f}));
  EXPECT_FALSE(box->Contains({0.6f, 0, 0}));
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({NAN, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsComponentsTest, SceneFileFillsColliderFields) {
  // The loader finds component types by name, so they are registered before the text is parsed.
  RegisterPhysicsComponents(ComponentRegistry::Global());
  const char* text = R"({ "objects": [
      { "name": "Ground", "components": [ { "type": "BoxCollider", "size": [10, 1, 10], "center": [0, -0.5, 0] } ] },
      { "name": "Vent", "position": [0, 1, 0], "components": [
          { "type": "SphereCollider", "radius": 0.25, "isTrigger": true },
          { "type": "Rigidbody", "mass": 2, "isKinematic": true } ] },
      { "name": "Bad", "components": [ { "type": "BoxCollider", "size": [1, 0, 1] } ] },
      { "name": "Settings", "components": [ { "type": "PhysicsSettings", "gravity": [0, -5, 0],
          "ignoredLayerPairs": ["Default/Fall Object", "Default/No Such Layer", "nonsense"] } ] } ] })";
  // The name gets its number before loading, so that "Default/Fall Object" can resolve to layers 0
  // and 8.
  Layers::Define(8, "Fall Object");
  auto scene = std::make_unique<Scene>("physics");
  std::string error;
  ASSERT_TRUE(LoadSceneText(text, "physics.json", *scene, error)) << error;
  // Ownership moves to the engine and the local pointer is empty afterwards, so objects are looked
  // up through the active scene.
  engine.ActivateScene(std::move(scene));
  Step();
  GameObject* vent = engine.ActiveScene().Find("Vent");
  ASSERT_NE(vent, nullptr);
  EXPECT_TRUE(vent->GetComponent<SphereCollider>()->isTrigger());
  EXPECT_EQ(vent->GetComponent<Rigidbody>()->mass(), 2.0f);
  RaycastHit hit;
  // The ray passes through the Vent sphere at y = 1, since triggers are ignored, and lands on the
  // ground's top at y = 0.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, Layers::ALL, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name, "Ground");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  const Collider* bad = engine.ActiveScene().Find("Bad")->GetComponent<BoxCollider>();
  // A zero size in the file does not fail the load: the component exists without a body, and its
  // problem text names the field.
  EXPECT_EQ(bad->bodyId(), NO_BODY);
  EXPECT_NE(bad->problem().find("size"), std::string::npos);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
  // An unknown layer name must not fall back to layer 0, or the bad pair would make Default ignore
  // itself.
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 0));
}

}  // namespace
}  // namespace lurk
