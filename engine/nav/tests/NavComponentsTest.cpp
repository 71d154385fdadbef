/*
 * Exercises navigation through scene objects and a ticking engine instead of calling NavWorld
 * directly. Floors are box colliders paired with a source component; a surface component builds
 * the mesh from them during a tick, and agents, obstacles and the static NavMesh queries then work
 * on that mesh. The static queries are handed neither scene nor system, and the mesh they answer
 * from survives a switch of scene. The fixture covers carving, sampling, failed builds and agent
 * movement, while the two plain tests set up their own engine and systems to check level loading
 * and teardown order.
 */
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Time.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"

namespace lurk {
namespace {

// Two rooms (x 0..8 and 12..20) joined by a 2 m corridor, all floor boxes marked walkable.
class NavComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Floor("Room A", {4, -0.1f, 5}, {8, 0.2f, 10});
    Floor("Room B", {16, -0.1f, 5}, {8, 0.2f, 10});
    Floor("Corridor", {10, -0.1f, 5}, {4, 0.2f, 2});
  }
  // The collider gives the shape and the source marks it walkable; a collider alone yields no
  // floor. With centre y -0.1 and height 0.2, the walking surface lies at y 0, the height the
  // tests expect.
  void Floor(const std::string& name, glm::vec3 center, glm::vec3 size) {
    GameObject* o = engine.ActiveScene().CreateObject(name);
    o->transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
    o->AddComponent<NavMeshSource>();
  }
  // Needs the floors in place first, since the mesh is built in the one frame run here. EXPECT is
  // used because gtest's ASSERT macros cannot be used in a function that returns a value.
  NavMeshSurface* Bake() {
    auto* surface = engine.ActiveScene().CreateObject("Navigation")->AddComponent<NavMeshSurface>();
    Frames(1);
    EXPECT_TRUE(surface->lastError.empty()) << surface->lastError;
    return surface;
  }
  // Runs no frame, so a caller sees whether a scene change reaches queries before the next tick.
  NavMeshPathStatus PathStatus(glm::vec3 from, glm::vec3 to) {
    NavMeshPath path;
    NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path);
    return path.status;
  }
  // A fixed step lets frame counts be read as time: 50 frames are one second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02f);
  }

  // Members are destroyed in reverse order, so the systems go before the engine and its scene. The
  // last test covers the opposite order too.
  Engine engine;
  PhysicsSystem physics;
  NavSystem nav;
};

TEST_F(NavComponentsTest, DoorObstacleCarvesWithinTheFrame) {
  Bake();
  const glm::vec3 a(2, 0, 5), b(18, 0, 5);
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathComplete);

  GameObject* door = engine.ActiveScene().CreateObject("Door");
  door->transform().SetPosition({10, 1, 5});
  auto* obstacle = door->AddComponent<NavMeshObstacle>();
  // Centred at z 5, a depth of 2.4 spans z 3.8 to 6.2 and so closes the corridor, which runs from
  // z 4 to 6. Moved to z 9 it spans 7.8 to 10.2 and leaves the corridor free.
  obstacle->size = {0.2f, 2, 2.4f};
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathPartial);
  obstacle->SetEnabled(false);
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathComplete);
  obstacle->SetEnabled(true);
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathPartial);
  door->transform().SetPosition({10, 1, 9});  // swung aside, into the room's wall line
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathComplete);
  door->transform().SetPosition({10, 1, 5});
  obstacle->shape = NavMeshObstacle::Shape::Capsule;
  // The radius covers the same z 3.8 to 6.2 as the box did, so the corridor must close again.
  obstacle->radius = 1.2f;
  Frames(1);
  EXPECT_TRUE(obstacle->isCarving());
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathPartial);
  door->SetActive(false);
  EXPECT_EQ(PathStatus(a, b), NavMeshPathStatus::PathComplete);
}

TEST_F(NavComponentsTest, SamplingAndPathsNeedTheMesh) {
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 5}, hit, 5, NavMesh::AllAreas));  // not built yet
  Bake();
  ASSERT_TRUE(NavMesh::SamplePosition({2, 3, 5}, hit, 5, NavMesh::AllAreas));
  EXPECT_NEAR(hit.position.y, 0.0f, 0.1f);
  EXPECT_NEAR(hit.distance, 3.0f, 0.1f);
  // The floor is 3 m below the point, so a reach of 2 m misses what 5 m found.
  EXPECT_FALSE(NavMesh::SamplePosition({2, 3, 5}, hit, 2, NavMesh::AllAreas));
  // The point lies on the floor, so only the empty area mask can make this fail.
  EXPECT_FALSE(NavMesh::SamplePosition({2, 0, 5}, hit, 2, 0));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({2, 0, 30}, {18, 0, 5}, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
  ASSERT_TRUE(NavMesh::CalculatePath({2, 0, 1}, {18, 0, 9}, NavMesh::AllAreas, path));
  // The straight line would enter the corridor at z 4 and leave it at z 6, exactly on its edges.
  // The mesh is inset by the agent's radius, so the path has to bend: start, at least one turn,
  // end.
  EXPECT_GE(path.corners.size(), 3u);  // round the corridor's corners
  EXPECT_FALSE(NavMesh::DebugMeshLines().empty());
}

TEST_F(NavComponentsTest, SceneWithoutWalkableGeometryReportsWhy) {
  Bake();
  // Replaces the scene that held the floors, while the fixture's NavSystem and its mesh live on.
  engine.ActivateScene(std::make_unique<Scene>("Empty"));
  GameObject* o = engine.ActiveScene().CreateObject("Navigation");
  o->AddComponent<BoxCollider>();  // solid, but not marked walkable
  auto* surface = o->AddComponent<NavMeshSurface>();
  Frames(1);
  EXPECT_NE(surface->lastError.find("walkable"), std::string::npos) << surface->lastError;
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 5}, hit, 1, NavMesh::AllAreas));  // the old mesh stays
}

TEST_F(NavComponentsTest, AgentWalksArrivesAndFollowsTeleports) {
  Bake();
  GameObject* monster = engine.ActiveScene().CreateObject("Monster");
  monster->transform().SetPosition({2, 0.3f, 5});
  auto* agent = monster->AddComponent<NavMeshAgent>();
  agent->speed = 4;
  agent->acceleration = 40;
  agent->angularSpeed = 720;
  agent->stoppingDistance = 1;
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(monster->transform().position().y, 0.0f, 0.1f);  // placed on the mesh

  ASSERT_TRUE(agent->SetDestination({18, 0, 5}));
  // The request is only taken up by the next tick, so pending is checked on both sides of one
  // frame.
  EXPECT_TRUE(agent->pathPending());
  Frames(1);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  EXPECT_NEAR(agent->remainingDistance(), 16.0f, 0.5f);
  // At 40 m/s² the agent needs 0.1 s to reach 4 m/s, so 0.4 s leaves it at full speed, well short
  // of the goal.
  Frames(20);
  EXPECT_GT(agent->velocity().x, 3.0f);
  EXPECT_GT(agent->desiredVelocity().x, 3.0f);
  EXPECT_GT(monster->transform().forward().x, 0.95f);  // turned to face its way
  EXPECT_FALSE(NavMesh::DebugPathLines().empty());
  // Stopping 1 m short of x 18 leaves 15 m to walk, about 3.8 s at 4 m/s; the frames so far add up
  // to 4.4 s.
  Frames(200);
  EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance);
  EXPECT_FALSE(agent->pathPending());
  EXPECT_LT(glm::length(agent->velocity()), 0.1f);
  EXPECT_NEAR(monster->transform().position().x, 17.0f, 0.3f);

  // Moved by hand (even above the floor): the agent stays on the mesh where it was put.
  monster->transform().SetPosition({3, 1.0f, 8});
  Frames(1);
  EXPECT_NEAR(monster->transform().position().x, 3.0f, 0.05f);
  EXPECT_NEAR(monster->transform().position().y, 0.0f, 0.1f);
  EXPECT_FALSE(agent->Warp({3, 0, 40}));
  // Unlike a move through the transform, a warp is checked here without running a frame.
  EXPECT_TRUE(agent->Warp({5, 0, 5}));
  EXPECT_NEAR(monster->transform().position().x, 5.0f, 1e-3f);

  agent->updateRotation = false;
  const glm::quat facing = monster->transform().rotation();
  ASSERT_TRUE(agent->SetDestination({5, 0, 1}));
  Frames(30);
  EXPECT_EQ(monster->transform().rotation(), facing);
  agent->SetEnabled(false);
  const glm::vec3 at = monster->transform().position();
  Frames(10);
  EXPECT_EQ(monster->transform().position(), at);
  EXPECT_FALSE(agent->SetDestination({18, 0, 5}));
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

TEST(NavSceneTest, LevelFileBuildsMeshAndAgentJoinsIt) {
  Engine engine;
  PhysicsSystem physics;
  NavSystem nav;
  // Registration has to precede loading, because the level text names its components by type.
  RegisterPhysicsComponents(ComponentRegistry::Global());
  RegisterNavComponents(ComponentRegistry::Global());
  // The surface comes first in the file: it still sees every floor, built at Start.
  const char* text = R"({ "objects": [
      { "name": "Navigation", "components": [ { "type": "NavMeshSurface", "agentRadius": 0.3, "agentHeight": 1.8 } ] },
      { "name": "Floor", "position": [5, -0.1, 5], "components": [
          { "type": "BoxCollider", "size": [10, 0.2, 10] }, { "type": "NavMeshSource" } ] },
      { "name": "Crate", "position": [5, 0.5, 5], "components": [
          { "type": "NavMeshObstacle", "shape": 0, "size": [1, 1, 1] } ] },
      { "name": "Monster", "position": [1, 0, 1], "components": [
          { "type": "NavMeshAgent", "speed": 2, "stoppingDistance": 0.5 } ] } ] })";
  auto scene = std::make_unique<Scene>("level");
  std::string error;
  ASSERT_TRUE(LoadSceneText(text, "level.json", *scene, error)) << error;
  engine.ActivateScene(std::move(scene));
  engine.Tick(0.02f);
  auto* surface = engine.ActiveScene().Find("Navigation")->GetComponent<NavMeshSurface>();
  EXPECT_TRUE(surface->lastError.empty()) << surface->lastError;
  auto* agent = engine.ActiveScene().Find("Monster")->GetComponent<NavMeshAgent>();
  EXPECT_EQ(agent->speed, 2.0f);
  EXPECT_TRUE(agent->isOnNavMesh());
  NavMeshHit hit;
  // The crate covers x and z from 4.5 to 5.5, so the nearest mesh is at least 0.5 m away, beyond
  // the 0.3 m reach.
  EXPECT_FALSE(NavMesh::SamplePosition({5, 0, 5}, hit, 0.3f, NavMesh::AllAreas));  // carved by the crate
  EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 5}, hit, 0.3f, NavMesh::AllAreas));
}

// Scenes may be torn down after the systems or before them; neither order may leave a
// dangling reference behind.
TEST(NavSceneTest, EngineAndSystemsEndInEitherOrder) {
  for (bool engineFirst : {true, false}) {
    auto engine = std::make_unique<Engine>();
    auto physics = std::make_unique<PhysicsSystem>();
    auto nav = std::make_unique<NavSystem>();
    GameObject* floor = engine->ActiveScene().CreateObject("Floor");
    floor->AddComponent<BoxCollider>()->SetSize({10, 0.2f, 10});
    floor->AddComponent<NavMeshSource>();
    std::string error;
    // Built directly, without a surface component, and before the monster exists, so its agent has
    // a mesh to join.
    ASSERT_TRUE(nav->BuildFromScene(engine->ActiveScene(), NavBuildSettings{}, error)) << error;
    GameObject* monster = engine->ActiveScene().CreateObject("Monster");
    monster->AddComponent<NavMeshAgent>();
    monster->AddComponent<NavMeshObstacle>();
    monster->AddComponent<BoxCollider>();
    engine->Tick(0.02f);
    if (engineFirst) engine.reset();
    nav.reset();
    physics.reset();
    // Does nothing when the engine went first, as the pointer is already empty; otherwise the
    // scene's components are destroyed here, after both systems.
    engine.reset();
  }
}

}  // namespace
}  // namespace lurk
