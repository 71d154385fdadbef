#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/nav/NavWorld.h"

namespace lurk {
namespace {

// A box from `lo` to `hi`.
void Slab(NavGeometry& g, glm::vec3 lo, glm::vec3 hi) { g.AddBox((lo + hi) * 0.5f, hi - lo); }

NavBuildSettings Settings() {
  NavBuildSettings s;
  s.agentRadius = 0.3f;
  s.agentHeight = 1.8f;
  s.agentClimb = 0.4f;
  s.cellSize = 0.1f;
  return s;
}

// Ground floor 20 x 10 m; an upper floor over x 8..20 at 3 m, reached by a flight of fifteen
// 0.2 m steps along x 2..8 at z 0..2.
NavGeometry TwoStoreys() {
  NavGeometry g;
  Slab(g, {0, -0.2f, 0}, {20, 0, 10});
  Slab(g, {8, 2.8f, 0}, {20, 3, 10});
  for (int i = 0; i < 15; ++i) Slab(g, {2 + 0.4f * i, 0, 0}, {2 + 0.4f * (i + 1), 0.2f * (i + 1), 2});
  return g;
}

float Length(const std::vector<glm::vec3>& corners) {
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
  return d;
}

TEST(NavWorldTest, TwoStoreysJoinedByStairs) {
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(TwoStoreys(), Settings(), error)) << error;
  std::vector<glm::vec3> corners;
  ASSERT_EQ(nav.CalculatePath({1, 0, 8}, {15, 3, 5}, corners), NavPathStatus::Complete);
  EXPECT_NEAR(corners.back().y, 3.0f, 0.15f);
  EXPECT_NEAR(corners.back().x, 15.0f, 0.05f);
  bool viaStairs = false;
  for (const glm::vec3& c : corners) viaStairs |= c.z < 2.0f && c.x > 1.5f && c.x < 8.5f;
  EXPECT_TRUE(viaStairs);
  EXPECT_GT(Length(corners), 14.0f);

  // Under the upper floor the ground storey is its own surface.
  ASSERT_EQ(nav.CalculatePath({1, 0, 8}, {15, 0, 5}, corners), NavPathStatus::Complete);
  EXPECT_NEAR(corners.back().y, 0.0f, 0.15f);
  EXPECT_LT(Length(corners), glm::length(glm::vec3(14, 0, 3)) * 1.05f);  // no detour

  glm::vec3 p;
  ASSERT_TRUE(nav.SamplePosition({15, 2.5f, 5}, 1.0f, p));
  EXPECT_NEAR(p.y, 3.0f, 0.15f);
  ASSERT_TRUE(nav.SamplePosition({15, 0.5f, 5}, 1.0f, p));
  EXPECT_NEAR(p.y, 0.0f, 0.15f);
  EXPECT_FALSE(nav.SamplePosition({15, 1.5f, 25}, 5.0f, p));
  EXPECT_TRUE(nav.SamplePosition({15, 1.5f, 12}, 5.0f, p));
  EXPECT_FALSE(nav.SamplePosition({std::nanf(""), 0, 5}, 5.0f, p));
  EXPECT_FALSE(nav.DebugMeshLines().empty());
}

TEST(NavWorldTest, UnreachableTargetGivesPartialPath) {
  NavGeometry g;
  Slab(g, {0, -0.2f, 0}, {10, 0, 10});
  Slab(g, {13, -0.2f, 0}, {20, 0, 10});  // an island across a 3 m gap
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(g, Settings(), error)) << error;
  std::vector<glm::vec3> corners;
  EXPECT_EQ(nav.CalculatePath({2, 0, 5}, {16, 0, 5}, corners), NavPathStatus::Partial);
  ASSERT_FALSE(corners.empty());
  EXPECT_GT(corners.back().x, 9.0f);
  EXPECT_LT(corners.back().x, 10.0f);
  // Off the mesh entirely: still partial, towards the nearest reachable point.
  EXPECT_EQ(nav.CalculatePath({2, 0, 5}, {5, 0, 30}, corners), NavPathStatus::Partial);
  struct Case {
    glm::vec3 from, to;
  } invalid[] = {{{2, 0, 40}, {5, 0, 5}}, {{std::nanf(""), 0, 0}, {5, 0, 5}}, {{2, 0, 5}, {INFINITY, 0, 5}}};
  for (const Case& c : invalid) {
    EXPECT_EQ(nav.CalculatePath(c.from, c.to, corners), NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
  }
}

TEST(NavWorldTest, GeometryWithoutWalkableSurfaceIsRefused) {
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(TwoStoreys(), Settings(), error)) << error;
  NavGeometry wall;
  wall.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  wall.indices = {0, 1, 2, 0, 2, 3};
  EXPECT_FALSE(nav.Build(wall, Settings(), error));
  EXPECT_NE(error.find("walkable"), std::string::npos) << error;
  NavGeometry broken = wall;
  broken.indices.push_back(7);
  EXPECT_FALSE(nav.Build(broken, Settings(), error));
  EXPECT_FALSE(nav.Build(NavGeometry{}, Settings(), error));
  NavBuildSettings bad = Settings();
  bad.agentRadius = std::nanf("");
  EXPECT_FALSE(nav.Build(TwoStoreys(), bad, error));
  // The mesh that was there still answers.
  std::vector<glm::vec3> corners;
  EXPECT_EQ(nav.CalculatePath({1, 0, 8}, {15, 3, 5}, corners), NavPathStatus::Complete);
}

// Two rooms joined by a 2 m corridor; a door obstacle across it blocks, then frees it.
TEST(NavWorldTest, DoorObstacleBlocksThenFreesCorridor) {
  NavGeometry g;
  Slab(g, {0, -0.2f, 0}, {8, 0, 10});
  Slab(g, {12, -0.2f, 0}, {20, 0, 10});
  Slab(g, {8, -0.2f, 4}, {12, 0, 6});
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(g, Settings(), error)) << error;
  std::vector<glm::vec3> corners;
  ASSERT_EQ(nav.CalculatePath({2, 0, 5}, {18, 0, 5}, corners), NavPathStatus::Complete);

  const auto door = nav.AddBoxObstacle({10, 1, 5}, {0.1f, 1, 1.2f}, 0);
  ASSERT_NE(door, 0u);
  nav.Update(0.02f);
  EXPECT_EQ(nav.CalculatePath({2, 0, 5}, {18, 0, 5}, corners), NavPathStatus::Partial);
  EXPECT_LT(corners.back().x, 10.0f);

  nav.RemoveObstacle(door);
  nav.Update(0.02f);
  EXPECT_EQ(nav.CalculatePath({2, 0, 5}, {18, 0, 5}, corners), NavPathStatus::Complete);

  const auto post = nav.AddCylinderObstacle({10, 0, 5}, 1.0f, 2.0f);
  ASSERT_NE(post, 0u);
  nav.Update(0.02f);
  EXPECT_EQ(nav.CalculatePath({2, 0, 5}, {18, 0, 5}, corners), NavPathStatus::Partial);
  EXPECT_EQ(nav.AddBoxObstacle({10, 1, 5}, {0, 1, 1}, 0), 0u);
  EXPECT_EQ(nav.AddCylinderObstacle({NAN, 0, 5}, 1, 2), 0u);
}

// Two rooms with a near and a far door. The path takes the shortest way, and after the near door
// is shut and opened again the answers follow the mesh, however often they are asked.
TEST(NavWorldTest, PathsTakeTheShortestDoorAndFollowObstacleChanges) {
  NavGeometry g;
  Slab(g, {0, -0.2f, 0}, {20, 0, 10});
  Slab(g, {9.9f, 0, 0}, {10.1f, 3, 2});
  Slab(g, {9.9f, 0, 3.2f}, {10.1f, 3, 8});
  Slab(g, {9.9f, 0, 9.2f}, {10.1f, 3, 10});
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(g, Settings(), error)) << error;
  const glm::vec3 from(5, 0, 2.6f), to(15, 0, 2.6f);
  // The far way turns at the door's edge, an agent's radius in.
  const float nearWay = 10, farWay = 2 * std::hypot(5.0f, 8.3f - 2.6f);
  struct Step {
    bool shut;
    float length;
  } steps[] = {{false, nearWay}, {true, farWay}, {false, nearWay}};
  NavWorld::ObstacleId door = 0;
  for (const Step& step : steps) {
    if (step.shut) door = nav.AddBoxObstacle({10, 1, 2.6f}, {0.3f, 1, 0.8f}, 0);
    else nav.RemoveObstacle(door);
    nav.Update(0.02f);
    for (int ask = 0; ask < 3; ++ask) {
      std::vector<glm::vec3> corners;
      ASSERT_EQ(nav.CalculatePath(from, to, corners), NavPathStatus::Complete) << step.shut << " " << ask;
      EXPECT_GT(Length(corners), step.length * 0.97f) << step.shut << " " << ask;
      EXPECT_LT(Length(corners), step.length * 1.03f) << step.shut << " " << ask;
    }
  }
}

// Four rooms in a ring of doors, so most trips have two ways round. Shortest paths measure
// distances: the same both ways, and never longer than a stop on the way would make them.
TEST(NavWorldTest, PathLengthsBehaveAsDistances) {
  NavGeometry g;
  Slab(g, {0, -0.2f, 0}, {20, 0, 20});
  const struct {
    glm::vec3 lo, hi;
  } walls[] = {{{9.9f, 0, 0}, {10.1f, 3, 1}},    {{9.9f, 0, 2.2f}, {10.1f, 3, 18}},
               {{9.9f, 0, 19.2f}, {10.1f, 3, 20}}, {{0, 0, 9.9f}, {8.5f, 3, 10.1f}},
               {{9.7f, 0, 9.9f}, {10.3f, 3, 10.1f}}, {{11.5f, 0, 9.9f}, {20, 3, 10.1f}}};
  for (const auto& w : walls) Slab(g, w.lo, w.hi);
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(g, Settings(), error)) << error;
  const glm::vec3 points[] = {{2, 0, 2}, {18, 0, 3}, {17, 0, 17}, {3, 0, 18}, {6, 0, 11}, {12, 0, 8}, {9, 0, 19}};
  const int n = int(std::size(points));
  std::vector<std::vector<float>> d(n, std::vector<float>(n, 0));
  std::vector<glm::vec3> corners;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b)
      if (a != b) {
        ASSERT_EQ(nav.CalculatePath(points[a], points[b], corners), NavPathStatus::Complete) << a << " " << b;
        d[a][b] = Length(corners);
      }
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      EXPECT_NEAR(d[a][b], d[b][a], 0.02f * d[a][b] + 0.05f) << a << " " << b;
      for (int c = 0; c < n; ++c)
        if (c != a && c != b) {
          EXPECT_LE(d[a][b], (d[a][c] + d[c][b]) * 1.01f + 0.05f) << a << " " << b << " via " << c;
        }
    }
}

TEST(NavWorldTest, AgentWalksToTargetAndWarps) {
  NavWorld nav;
  std::string error;
  ASSERT_TRUE(nav.Build(TwoStoreys(), Settings(), error)) << error;
  NavAgentParams params;
  params.radius = 0.3f;
  params.speed = 4;
  params.acceleration = 20;
  const int agent = nav.AddAgent({1, 0, 8}, params);
  ASSERT_GE(agent, 0);
  ASSERT_TRUE(nav.SetAgentTarget(agent, {15, 3, 5}));
  nav.Update(0.02f);
  EXPECT_TRUE(nav.AgentHasPath(agent));
  EXPECT_GT(nav.AgentRemainingDistance(agent), 14.0f);
  float top = 0;
  for (int i = 0; i < 600; ++i) {
    nav.Update(0.02f);
    top = std::max(top, glm::length(nav.AgentVelocity(agent)));
  }
  EXPECT_LT(glm::length(nav.AgentPosition(agent) - glm::vec3(15, 3, 5)), 0.5f);
  EXPECT_LE(top, 4.0f + 1e-3f);
  EXPECT_LT(nav.AgentRemainingDistance(agent), 0.5f);

  ASSERT_TRUE(nav.WarpAgent(agent, {3, 0.3f, 8}));
  EXPECT_NEAR(nav.AgentPosition(agent).y, 0.0f, 0.15f);
  EXPECT_FALSE(nav.AgentHasPath(agent));
  EXPECT_FALSE(nav.WarpAgent(agent, {3, 0, 40}));
  EXPECT_NEAR(nav.AgentPosition(agent).x, 3.0f, 1e-3f);
  EXPECT_EQ(nav.AddAgent({3, 0, 40}, params), -1);
}

}  // namespace
}  // namespace lurk
