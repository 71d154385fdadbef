#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <limits>

#include <unistd.h>

#include <glm/geometric.hpp>

#include "game/levels/LevelLightBake.h"
#include "game/levels/LevelSolids.h"
#include "game/levels/LevelSurfaces.h"

namespace lurk {
namespace {

// Two rooms of 5 x 5 m side by side, 3 m high, with a wall between them and a light in each.
class LevelLightBakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto box = [&](glm::vec3 center, glm::vec3 half, const char* surface) {
      geometry.boxes.push_back({center, half, surface, "tile", 0});
    };
    box({5, -0.1f, 0}, {5, 0.1f, 2.5f}, "floor");
    box({5, 3.1f, 0}, {5, 0.1f, 2.5f}, "ceiling");
    for (float x : {-0.1f, 5.0f, 10.1f}) box({x, 1.5f, 0}, {0.1f, 1.5f, 2.5f}, "wall");
    for (float z : {-2.6f, 2.6f}) box({5, 1.5f, z}, {5.2f, 1.5f, 0.1f}, "wall");
    lights = {{{2.5f, 2.5f, 0}, {1, 1, 1}, 1.0f, 6.0f, "west"}, {{7.5f, 2.5f, 0}, {1, 0.8f, 0.6f}, 2.0f, 6.0f, "east"}};
    cache = std::filesystem::temp_directory_path() / ("lurk-bake-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(cache);
  }
  void TearDown() override { std::filesystem::remove_all(cache); }

  std::vector<LevelSurface> Bake(LightBakeOutcome* outcome = nullptr) {
    std::vector<LevelSurface> surfaces = BuildLevelSurfaces(geometry);
    const LightBakeOutcome o = BakeLevelLight(geometry, lights, surfaces, cache);
    if (outcome) *outcome = o;
    return surfaces;
  }
  // The baked light of the floor's vertex nearest to `at`, and the floor mesh's groups.
  static glm::vec4 FloorLight(const std::vector<LevelSurface>& surfaces, glm::vec3 at, BakedGroups* groups = nullptr) {
    glm::vec4 best(-1.0f);
    float nearest = std::numeric_limits<float>::max();
    for (const LevelSurface& s : surfaces) {
      const auto& v = s.mesh->vertices();
      for (size_t i = 0; i < v.size(); ++i) {
        const float d = glm::length(v[i].position - at);
        if (v[i].normal.y > 0.5f && d < nearest) {
          nearest = d;
          best = s.mesh->bakedLight()[i].light;
          if (groups) *groups = s.mesh->bakedGroups();
        }
      }
    }
    return best;
  }

  LevelGeometry geometry;
  std::vector<BakeLight> lights;
  std::filesystem::path cache;
};

TEST_F(LevelLightBakeTest, EachGroupLightsItsOwnRoomWithFalloffWallShadowsAndDarkerCorners) {
  const std::vector<LevelSurface> surfaces = Bake();
  BakedGroups groups;
  const glm::vec4 underWest = FloorLight(surfaces, {2.5f, 0, 0}, &groups);
  ASSERT_EQ(groups.names, (std::vector<std::string>{"east", "west"}));  // channels in order of name
  EXPECT_FLOAT_EQ(groups.bakedIntensity[0], 2.0f);
  EXPECT_FLOAT_EQ(groups.bakedIntensity[1], 1.0f);
  const int east = 0, west = 1;
  const glm::vec4 westCorner = FloorLight(surfaces, {0, 0, -2.5f});
  const glm::vec4 underEast = FloorLight(surfaces, {7.5f, 0, 0});
  // Straight under a light: about the renderer's own light there (Lambert 1 times the fall-off
  // at 2.5 of 6 m, 0.68), some of it light bounced round the room.
  EXPECT_NEAR(underWest[west], 0.75f, 0.1f);
  EXPECT_LT(westCorner[west], underWest[west] * 0.7f) << "farther and shut in";
  EXPECT_EQ(underWest[east], 0.0f) << "the wall between the rooms stops the east light";
  EXPECT_EQ(underEast[west], 0.0f);
  EXPECT_NEAR(underEast[east], 2.0f * underWest[west], 0.05f) << "twice as strong";
  EXPECT_LT(westCorner.w, underWest.w - 0.2f) << "a corner gets less ambient light than the middle of a room";
  EXPECT_GT(underWest.w, 0.9f);
}

TEST_F(LevelLightBakeTest, AProbeTakesItsRoomsLightFromWhereItComesAndNotThroughTheWall) {
  LevelSolids solids(geometry);
  const glm::vec3 onFloor(2.5f, 0.5f, 0);  // a chair under the west light
  const LightProbe probe = BakeLightProbe(solids, lights, onFloor);
  ASSERT_TRUE(probe.baked);
  EXPECT_EQ(probe.groups.names, (std::vector<std::string>{"west"})) << "the east light is behind the wall";
  EXPECT_FLOAT_EQ(probe.groups.bakedIntensity[0], 1.0f);
  // The same light as the floor's vertex below it would get facing the light.
  const float falloff = std::pow(1.0f - std::pow(2.0f / 6.0f, 2.0f), 2.0f);
  const float bounced = 0.5f * std::pow(1.0f - std::pow(2.0f / 10.5f, 2.0f), 2.0f);
  EXPECT_NEAR(probe.share[0], 0.5f * falloff + bounced, 1e-3f);
  EXPECT_NEAR(probe.directShare, 0.5f * falloff / (0.5f * falloff + bounced), 1e-3f);
  EXPECT_GT(probe.direction.y, 0.99f) << "straight up to the light";
  EXPECT_FALSE(BakeLightProbe(solids, lights, {30, 1, 0}).baked) << "no static light reaches it";
}

TEST_F(LevelLightBakeTest, TheCacheGivesTheSameBakeAndABrokenFileIsBakedAgain) {
  LightBakeOutcome first, second, third, fourth;
  const std::vector<LevelSurface> baked = Bake(&first);
  EXPECT_FALSE(first.fromCache);
  const std::vector<LevelSurface> cached = Bake(&second);
  EXPECT_TRUE(second.fromCache);
  ASSERT_EQ(baked.size(), cached.size());
  for (size_t s = 0; s < baked.size(); ++s) {
    ASSERT_EQ(baked[s].mesh->bakedLight().size(), cached[s].mesh->bakedLight().size());
    for (size_t v = 0; v < baked[s].mesh->bakedLight().size(); ++v)
      ASSERT_EQ(baked[s].mesh->bakedLight()[v].light, cached[s].mesh->bakedLight()[v].light);
    EXPECT_EQ(baked[s].mesh->bakedGroups().names, cached[s].mesh->bakedGroups().names);
  }
  // Half a file (a crash while writing, a full disk) is not trusted: baked again and rewritten.
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(cache), {}), 1);
  const std::filesystem::path file = std::filesystem::directory_iterator(cache)->path();
  std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
  Bake(&third);
  EXPECT_FALSE(third.fromCache);
  Bake(&fourth);
  EXPECT_TRUE(fourth.fromCache);
  // A light moved is another bake.
  lights[0].position.x += 0.5f;
  Bake(&fourth);
  EXPECT_FALSE(fourth.fromCache);
}

}  // namespace
}  // namespace lurk
