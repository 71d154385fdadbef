/*
 * Writes a small two-storey level into its own content folder, loads it as a scene and checks the
 * walls, navigation mesh, placed objects, rooms and merged surfaces that result. The scene names a
 * level, whose level.json names the plan and gives the markers their prefabs and overrides. Plan
 * columns run along +x and rows along -z, one metre a cell, so column 3 of row 1 has its centre at
 * x 3.5, z -1.5. The last test breaks one file at a time and expects the load to fail with the
 * running scene untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <glm/geometric.hpp>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelSurfaces.h"
#include "game/levels/TagID.h"

namespace lurk {
namespace {

// A ward downstairs with a door and an opening to a corridor, stairs up to a landing with a
// lamp marker, an empty named hiding place and an overridden prefab.
const char* PLAN = R"(legend
  # wall
  . floor
  d door door
  o opening
  ^ stairs north
  _ hole
  b marker Bed
  p marker Hiding Place
  s marker Start
  l marker Lamp
end
storey 0 elevation 0 height 3
#########
#s.b.p..#
#.......#
##d#o####
#^^.....#
#^^.....#
#^^.....#
#^^.....#
#^^.....#
#.......#
#########
storey 1 elevation 3.4 height 3
#########
#....l..#
#.......#
#.......#
#__.....#
#__.....#
#__.....#
#__.....#
#__.....#
#.......#
#########
)";

// Rooms give their corners as column and row, the far corner included: the hiding place in column
// 5 still belongs to the ward, which ends at [5, 2]. Only the ward names its own ground, so its
// floor is wood while the corridor falls back to concrete.
const char* SIDECAR = R"({
  "plan": "small.plan", "ground": "concrete",
  "markers": {
    "Start": { "start": true },
    "Bed": { "prefab": "bed", "yaw": 90, "set": { "TagID.id": 7, "Lamp/Light.range": 2.5 } },
    "Hiding Place": { "y": 0.5, "yaw": 45 },
    "Lamp": { "prefab": "lamp", "y": 2.5 }
  },
  "doors": { "door 0-1": { "name": "Ward Door", "set": { "TagID.id": 3 } } },
  "rooms": [ { "name": "ward", "storey": 0, "from": [1, 1], "to": [5, 2], "ground": "wood" },
             { "name": "landing", "storey": 1, "from": [1, 1], "to": [5, 5] } ]
})";

// The sidecar's overrides must differ from the values here to prove anything: the child light has
// 9 and must end at 2.5, and the id is left out until the override makes it 7.
const char* BED = R"({ "name": "Bed", "components": [ { "type": "TagID" }, { "type": "BoxCollider", "size": [2, 0.6, 1] } ],
  "children": [ { "name": "Lamp", "components": [ { "type": "Light", "range": 9 } ] } ] })";
const char* DOOR = R"({ "name": "Door", "tag": "Door", "components": [ { "type": "TagID" } ] })";
const char* LAMP = R"({ "name": "Lamp", "components": [ { "type": "Light", "range": 8 } ] })";

class LevelBuilderTest : public GameTest {
 protected:
  LevelBuilderTest() {
    // The content root is shared by the whole process, so it is saved before the change and put
    // back by the destructor; otherwise later tests would look for their scenes here.
    _savedRoot = SceneManager::ContentRoot();
    root = prefsDir / "content";
    Write("levels/small/level.json", SIDECAR);
    Write("levels/small/small.plan", PLAN);
    Write("prefabs/bed.json", BED);
    Write("prefabs/door.json", DOOR);
    Write("prefabs/lamp.json", LAMP);
    Write("scenes/small.json", Scene("small"));
    SceneManager::SetContentRoot(root.string());
  }
  ~LevelBuilderTest() override { SceneManager::SetContentRoot(_savedRoot); }

  static std::string Scene(const std::string& level) {
    return R"({ "objects": [ { "name": "Level", "components": [ { "type": "LevelBuilder", "level": ")" + level +
           R"(" } ] } ] })";
  }
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    // An existing file is overwritten, which lets a test swap in a broken one. The temporary
    // stream closes at the end of the statement, so the text is written out before the next load.
    std::ofstream(root / file) << text;
  }
  // The small level loaded as a scene and run for a frame (the navigation mesh builds at Start).
  LevelBuilder* Load() {
    std::string error;
    // EXPECT rather than ASSERT, because the ASSERT macros need a function returning void; a
    // missing level comes back as null, and the callers stop on that.
    EXPECT_TRUE(SceneManager::LoadNow("small", error)) << error;
    Frames(1);
    GameObject* level = scene().Find("Level");
    return level ? level->GetComponent<LevelBuilder>() : nullptr;
  }

  std::filesystem::path root;
  PhysicsSystem physics;
  NavSystem nav;
  std::string _savedRoot;
};

TEST_F(LevelBuilderTest, WallsAndOpeningsStopRaysWhereThePlanSays) {
  ASSERT_TRUE(Load());
  // Storey 0 is 3 m high and storey 1 starts at 3.4, so the ray at y 3.1 tests the 0.4 m between
  // them. The stairs climb north from row 8 to row 4; a straight slope would be near 3.0 at z -4.6
  // (3.4 * 4.4 / 5), so the stairwell ray starts above it, at 3.3.
  struct Ray {
    glm::vec3 from, to;
    bool blocked;
    const char* what;
  };
  // Row 3 (z -3 to -4) is the wall between the ward and the corridor; the opening is column 4.
  const Ray rays[] = {
      {{4.5f, 1, -2.5f}, {4.5f, 1, -4.5f}, false, "through the opening"},
      {{4.5f, 2.5f, -2.5f}, {4.5f, 2.5f, -4.5f}, true, "the lintel over the opening"},
      {{3.5f, 1, -2.5f}, {3.5f, 1, -4.5f}, true, "the wall beside it"},
      {{2.5f, 1, -1.5f}, {2.5f, -1, -1.5f}, true, "the ward's floor"},
      {{3.5f, 2, -1.5f}, {3.5f, 3.3f, -1.5f}, true, "the ward's ceiling (the floor above)"},
      {{3.5f, 3.1f, -2.5f}, {3.5f, 3.1f, -4.5f}, true, "the wall up to the floor above, no gap under it"},
      {{1.5f, 3.3f, -4.6f}, {1.5f, 4.4f, -4.6f}, false, "up the stairwell through the hole"},
      {{3.5f, 4.4f, -2.5f}, {3.5f, 2.9f, -2.5f}, true, "the landing's floor"},
  };
  for (const Ray& r : rays) EXPECT_EQ(Physics::Linecast(r.from, r.to), r.blocked) << r.what;
  for (Collider* c : scene().FindObjectsOfType<Collider>())
    if (c->transform().IsChildOf(scene().Find("Level/Geometry")->transform())) {
      EXPECT_EQ(c->gameObject().layer, 0) << "the building is on \"Default\": " << c->gameObject().name;
    }
}

TEST_F(LevelBuilderTest, NavigationMeshJoinsTheStoreysByTheStairs) {
  ASSERT_TRUE(Load());
  NavMeshPath path;
  // The two points share x and z and differ only in height, so the check of the last corner fails
  // for a path that ends on the ward's own floor, 3.4 m too low.
  const glm::vec3 ward(4.5f, 0, -1.5f), landing(4.5f, 3.4f, -1.5f);
  ASSERT_TRUE(NavMesh::CalculatePath(ward, landing, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_FALSE(path.corners.empty());
  EXPECT_LT(glm::distance(path.corners.back(), landing), 0.3f);
  bool viaStairs = false;
  // Columns 1 and 2 span x 1 to 3, and a corner between y 0.3 and 3.2 lies on neither storey's
  // floor, so only the stairs can supply one.
  for (const glm::vec3& c : path.corners) viaStairs |= c.x < 3.2f && c.y > 0.3f && c.y < 3.2f;
  EXPECT_TRUE(viaStairs) << "the path climbs the stairs in columns 1 and 2";
}

TEST_F(LevelBuilderTest, PlacementsAreNamedPlacedAndOverridden) {
  LevelBuilder* builder = Load();
  ASSERT_TRUE(builder);
  GameObject* bed = scene().Find("Level/Placements/Bed");
  ASSERT_TRUE(bed);
  EXPECT_EQ(bed->GetComponent<TagID>()->id, 7);
  EXPECT_FLOAT_EQ(bed->transform().Find("Lamp")->gameObject().GetComponent<Light>()->range, 2.5f);
  EXPECT_NEAR(glm::distance(bed->transform().position(), glm::vec3(3.5f, 0, -1.5f)), 0, 1e-5f);
  EXPECT_NEAR(bed->transform().eulerAngles().y, 90, 1e-3f);

  GameObject* door = scene().Find("Level/Placements/Ward Door");
  ASSERT_TRUE(door);
  EXPECT_EQ(door->tag, "Door");
  EXPECT_EQ(door->GetComponent<TagID>()->id, 3);

  GameObject* place = scene().Find("Level/Placements/Hiding Place");
  ASSERT_TRUE(place);
  EXPECT_TRUE(place->components().empty()) << "a marker without a prefab is an empty object";
  EXPECT_NEAR(glm::distance(place->transform().position(), glm::vec3(5.5f, 0.5f, -1.5f)), 0, 1e-5f);
  EXPECT_NEAR(place->transform().eulerAngles().y, 45, 1e-3f);
  EXPECT_FLOAT_EQ(scene().Find("Level/Placements/Lamp")->GetComponent<Light>()->range, 8);

  ASSERT_TRUE(builder->RoomAt(place->transform().position()));
  EXPECT_EQ(builder->RoomAt(place->transform().position())->name, "ward");
  // The height picks the storey: y 4.5 is above the elevation of 3.4, so row 3 is looked up among
  // the upper rooms, where it is part of the landing.
  EXPECT_EQ(builder->RoomAt({3.5f, 4.5f, -3.5f})->name, "landing");
  EXPECT_EQ(builder->RoomAt({3.5f, 1, -4.5f}), nullptr) << "the corridor is not a named room";
  ASSERT_TRUE(builder->Room("landing"));
  EXPECT_EQ(builder->Room("landing")->storey, 1);
}

TEST_F(LevelBuilderTest, SurfacesAreMergedPerStoreyChunkRoomAndMaterialInLightTilesWithTwoMetreTextureRepeats) {
  ASSERT_TRUE(Load());
  std::vector<std::string> names;
  for (Transform* child : scene().Find("Level/Geometry")->transform().children()) {
    names.push_back(child->gameObject().name);
    if (MeshRenderer* r = child->gameObject().GetComponent<MeshRenderer>()) {
      EXPECT_TRUE(r->mesh && !r->mesh->bakedLight().empty()) << names.back() << ": light baked into every surface";
    }
  }
  for (const char* name : {"Storey 0 plaster 0,-2", "Storey 0 wood 0,-1 ward", "Storey 0 concrete 0,-1", "Storey 0 ceiling 0,-1",
                           "Storey 0 ceiling 0,-1 ward", "Storey 1 plaster 0,-2", "Storey 1 ceiling 0,-1 landing"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  const LevelGeometry& geometry = scene().Find("Level")->GetComponent<LevelBuilder>()->geometry();
  for (const LevelSurface& s : BuildLevelSurfaces(geometry)) {
    const auto& v = s.mesh->vertices();
    const auto& idx = s.mesh->indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
      const Vertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
      // Every face maps one texture repeat onto 2 x 2 m, unstretched, whichever way it faces.
      const float area = glm::length(glm::cross(b.position - a.position, c.position - a.position));
      // Both cross products are twice a triangle's area, so the factor is the same as for plain
      // areas: two 2 m edges at a right angle give 4, and must give 1 in texture space.
      const glm::vec2 du = b.uv - a.uv, dv = c.uv - a.uv;
      const float uvArea = std::fabs(du.x * dv.y - du.y * dv.x);
      ASSERT_NEAR(uvArea, area / 4, 1e-3f) << s.material << " triangle " << t / 3;
      // Tiles small enough for light kept per vertex.
      for (const Vertex* e : {&b, &c}) ASSERT_LE(glm::length(e->position - a.position), LIGHT_TILE * 1.5f) << s.material;
    }
  }
}

TEST_F(LevelBuilderTest, BadLevelsRefuseTheWholeSceneWithFileLineAndColumn) {
  struct Case {
    std::string file, text;  // a file of the level to replace
    // When this is empty the load must still fail, but it is judged by the unused-marker message
    // instead.
    std::string expected;
  };
  const std::string sidecar = "levels/small/level.json";
  const std::string bad = root.string() + "/" + sidecar;
  auto withPrefab = [&](const std::string& from, const std::string& to) {
    std::string s = SIDECAR;
    // Swaps the first match of any text, not just a prefab. If the text is not found, replace
    // throws std::out_of_range, so rewording SIDECAR breaks the case at once.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"levels/small/small.plan", std::string(PLAN).replace(std::string(PLAN).find("#s.b"), 4, "#s?b"),
       root.string() + "/levels/small/small.plan:15:3: '?' is not in the legend"},
      {sidecar, withPrefab("\"prefab\": \"lamp\"", "\"prefab\": \"chandelier\""),
       bad + ":7:13: no prefab \"chandelier\""},
      {sidecar, withPrefab("\"prefab\": \"lamp\"", "\"prefab\": \"../scenes/small\""), bad + ":7:13: no prefab \"../scenes/small\""},
      {sidecar, withPrefab("\"TagID.id\": 7", "\"TagID.colour\": 7"), bad + ":5:12: placement \"Bed\":1:108: unknown field \"colour\" of TagID"},
      {sidecar, withPrefab("\"Start\": { \"start\": true },", ""), ""},
      {sidecar, withPrefab("\"plan\": \"small.plan\"", "\"plan\": \"../small.plan\""),
       bad + ":1:1: \"plan\" must name a plan file"},
  };
  const std::string scenePath = (root / "scenes/small.json").string();
  GameObject* before = scene().CreateObject("Before");
  for (const Case& c : cases) {
    Write(c.file, c.text);
    std::string error;
    const bool loaded = SceneManager::LoadNow("small", error);
    if (c.expected.empty()) {
      // An unused marker: the start marker lies in the plan but not in the sidecar.
      EXPECT_FALSE(loaded);
      EXPECT_NE(error.find("marker \"Start\" is not in the sidecar"), std::string::npos) << error;
    } else {
      EXPECT_FALSE(loaded) << c.expected;
      // rfind from position 0 asks whether the error starts with the scene's path; the place in
      // the level's own file comes later in the same message.
      EXPECT_EQ(error.rfind(scenePath + ":", 0), 0u) << error;
      EXPECT_NE(error.find(c.expected), std::string::npos) << error << "\nexpected " << c.expected;
    }
    EXPECT_EQ(scene().Find("Before"), before) << "the running scene stays";
    EXPECT_EQ(scene().Find("Level"), nullptr);
    // Both files are put back, whichever was changed, so each case has a single fault.
    Write("levels/small/small.plan", PLAN);
    Write(sidecar, SIDECAR);
  }
  for (const std::string& name : {std::string("../small"), std::string(""), std::string("/etc")}) {
    // The scene file is not restored afterwards, so cases that need the small level belong before
    // this loop.
    Write("scenes/small.json", Scene(name));
    std::string error;
    EXPECT_FALSE(SceneManager::LoadNow("small", error)) << name;
    EXPECT_NE(error.find("is not a level folder name"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace lurk
