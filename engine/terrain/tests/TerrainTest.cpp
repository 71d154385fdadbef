/*
 * Runs terrain components inside a real engine with physics, from creation or scene text to
 * raycasts and ground queries. The static queries find a terrain by world position, so the tests
 * also check that inactive terrains and those of a destroyed engine no longer answer.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainComponents.h"

namespace lurk {
namespace {

class TerrainTest : public ::testing::Test {
 protected:
  // Scene text names components by type, so the types must be registered before a scene is loaded.
  void SetUp() override {
    RegisterPhysicsComponents(ComponentRegistry::Global());
    RegisterTerrainComponents(ComponentRegistry::Global());
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is used.
    std::ofstream(path) << text;
    return path;
  }
  // Members are destroyed in reverse order, so the physics system goes before the engine.
  Engine engine;
  PhysicsSystem physics;
};

TEST_F(TerrainTest, GroundIsSolidDrawnPerTypeAndAnswersWhatLiesUnderAPoint) {
  GameObject* ground = engine.ActiveScene().CreateObject("Ground");
  ground->tag = "Terrain";
  // The default field is 128 m wide, so it now covers -32 to 96 along both X and Z. The offset
  // makes a mix-up of world and local coordinates show.
  ground->transform().SetPosition({-32, 2, -32});
  auto* terrain = ground->AddComponent<Terrain>();  // Awake builds the generated ground
  ASSERT_NE(terrain->field(), nullptr) << terrain->problem();
  engine.Tick(0.05f);

  ASSERT_NE(ground->GetComponentInChildren<MeshCollider>(), nullptr);
  int parts = 0;
  for (MeshRenderer* r : ground->GetComponentsInChildren<MeshRenderer>()) {
    ++parts;
    EXPECT_EQ(r->gameObject().tag, "Terrain");
    // Drawn in pieces of 32 m, so that the renderer can leave out what is not in view.
    EXPECT_LE(r->mesh->bounds().extents.x, 16.0f);
    EXPECT_LE(r->mesh->bounds().extents.z, 16.0f);
  }
  EXPECT_GT(parts, 16);  // grass in each of the 4 x 4 pieces of the 128 m field, and the dirt path

  const int dirt = terrain->field()->FindLayer("dirt");
  bool sawDirt = false, sawOther = false;
  // A step of 1.3 m over 1 m cells lands at changing places within them, not just at centres or
  // corners.
  for (float x = -31.5f; x < 96; x += 1.3f) {
    glm::vec3 above(x, 50, 7.3f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit, 100));
    EXPECT_EQ(hit.tag(), "Terrain");
    // The mesh splits each cell along a diagonal; the query blends its four corners.
    EXPECT_NEAR(hit.point.y, terrain->SampleHeight(above), 0.05f);
    if (x < 96 - 32) {
      // The static query has to find the terrain by itself and then agree with the component asked
      // directly.
      int layer = Terrain::DominantLayerIndex(hit.point);
      EXPECT_EQ(layer, terrain->DominantLayerAt(hit.point));
      (layer == dirt ? sawDirt : sawOther) = true;
    }
  }
  EXPECT_TRUE(sawDirt);
  EXPECT_TRUE(sawOther);
  EXPECT_EQ(Terrain::DominantLayerIndex({-40, 0, 0}), -1);  // off the ground
  ground->SetActive(false);
  // This point lies within the ground's rectangle, so -1 can come only from the object being
  // inactive.
  EXPECT_EQ(Terrain::DominantLayerIndex({0, 0, 0}), -1);
}

TEST_F(TerrainTest, SceneFilesNameTerrainFilesAndABadOneRefusesTheScene) {
  // The corner rows rise 0, 1, 2 along Z, and the dirt covers the first of the two 2 m columns.
  const std::string good = Write("lurk_terrain_good.json", R"({ "cells": [2, 2], "size": [4, 4], "layers": ["dirt", "grass"],
    "base": "grass", "heights": [0, 0, 0, 1, 1, 1, 2, 2, 2], "paint": [ { "layer": "dirt", "rect": [0, 0, 2, 4] } ] })");
  const std::string bad = Write("lurk_terrain_bad.json", "{ \"cells\": [2, 2],\n  \"size\": [4, 4], \"layers\": [\"dirt\"],\n  \"heights\": [0, 0] }");
  std::string error;
  auto scene = std::make_unique<Scene>("s");
  ASSERT_TRUE(LoadSceneText(R"({ "objects": [ { "name": "Ground", "position": [10, 0, 0],
      "components": [ { "type": "Terrain", "file": ")" + good + R"(" } ] } ] })",
                            "s.json", *scene, error))
      << error;
  engine.ActivateScene(std::move(scene));
  auto* terrain = engine.ActiveScene().Find("Ground")->GetComponent<Terrain>();
  ASSERT_NE(terrain->field(), nullptr);
  // The object stands at x = 10, so world 11 is local 1, in the dirt, and world 13 is local 3, in
  // the grass.
  EXPECT_EQ(terrain->DominantLayerNameAt({11, 0, 1}), "dirt");
  EXPECT_EQ(terrain->DominantLayerNameAt({13, 0, 1}), "grass");
  // Local z = 3 is halfway between the rows at height 1 and 2. The y of the query point plays no
  // part.
  EXPECT_FLOAT_EQ(terrain->SampleHeight({11, 5, 3}), 1.5f);

  Scene refused("r");
  EXPECT_FALSE(LoadSceneText(R"({ "objects": [ { "name": "Ground", "components": [ { "type": "Terrain", "file": ")" + bad +
                                 R"(" } ] } ] })",
                             "r.json", refused, error));
  EXPECT_NE(error.find(bad + ":3:14:"), std::string::npos) << error;
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

// An engine tears its scenes down without disabling anything: a terrain that went that way is
// not found (nor read) by the next engine's queries.
TEST(TerrainLifetime, ATerrainIsForgottenWithItsEngine) {
  const glm::vec3 onGround(1, 0, 1);
  {
    Engine engine;
    PhysicsSystem physics;
    // The object is left at the origin, so the point (1, 0, 1) falls on its ground.
    auto* terrain = engine.ActiveScene().CreateObject("Ground")->AddComponent<Terrain>();
    ASSERT_NE(terrain->field(), nullptr) << terrain->problem();
    // Finding the terrain first gives the later null its meaning: the point was covered until the
    // engine went away.
    ASSERT_EQ(Terrain::At(onGround), terrain);
  }
  Engine engine;
  EXPECT_EQ(Terrain::At(onGround), nullptr);
}

}  // namespace
}  // namespace lurk
