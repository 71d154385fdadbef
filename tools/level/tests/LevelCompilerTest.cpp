/*
 * Feeds small plans and sidecars, written as string literals, to CompileLevel and checks the
 * geometry or the refusal that comes back. One plan with two storeys serves the tests of geometry
 * and of door naming; the refusal table and the ladder test build their own from a short legend
 * and a few rows. Many expected values are positions counted by hand, either in metres or as line
 * and column in the text. Adding or moving a line, or even a space, in a literal can therefore
 * change what a test must expect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "tools/level/LevelCompiler.h"

namespace lurk {
namespace {

// Two storeys: a ward and a corridor joined by stairs climbing north, a door, a window,
// a double door, repeated beds and a respawn point upstairs.
const char* PLAN = R"(// test building
legend
  # wall
  . floor
  d door door_single
  D door door_big
  w window
  ^ stairs north
  _ hole
  b marker Bed
  s marker Start
  r marker Respawn
end
storey 0 elevation 0 height 3
#####w####
#s..b.b..#
#........#
##d####DD#
#^.......#
#^.......#
##########
storey 1 elevation 3.4 height 3
##########
#r.......#
#........#
#........#
#_.......#
#_.......#
##########
)";

// "Bed" is one entry for a symbol drawn in two cells, so both beds share its prefab, yaw and
// overrides. The room covers the ward's floor, columns 1 to 8 of rows 1 and 2, and its wood
// replaces the level's tile there.
const char* SIDECAR = R"({
  "plan": "test.plan", "cell": 1, "ground": "tile",
  "markers": {
    "Start": { "start": true },
    "Respawn": { "spawn": true },
    "Bed": { "prefab": "bed", "yaw": 90, "set": { "Bed.soft": true } }
  },
  "rooms": [ { "name": "ward", "storey": 0, "from": [1, 1], "to": [8, 2], "ground": "wood" } ]
})";

LevelSource Source(const std::string& plan, const std::string& sidecar = SIDECAR) {
  // The values follow the member order of LevelSource, and since all four are strings a swap would
  // still compile. Plan errors are reported under "test.plan" from here, even where a sidecar
  // names its plan "p".
  return {"level.json", sidecar, "test.plan", plan};
}

TEST(LevelCompilerTest, BuildsWallsOpeningsStairsAndPlacements) {
  LevelGeometry g;
  std::string error;
  ASSERT_TRUE(CompileLevel(Source(PLAN), g, error)) << error;

  // Columns run along +x and rows along -z, with a cell's centre half a metre in. The door is in
  // column 2 of row 3, which gives x 2.5 and z -3.5.
  const LevelPlacement* door = g.Find("door_single 0-1");
  ASSERT_NE(door, nullptr);
  EXPECT_FLOAT_EQ(door->position.x, 2.5f);
  EXPECT_FLOAT_EQ(door->position.z, -3.5f);
  EXPECT_FLOAT_EQ(door->yaw, 0);
  const LevelPlacement* big = g.Find("door_big 0-1");
  ASSERT_NE(big, nullptr);
  // The two D cells are columns 7 and 8, centred at 7.5 and 8.5, so the pair is hung at 8.0. They
  // make one placement, which is why there is no "door_big 0-2".
  EXPECT_FLOAT_EQ(big->position.x, 8.0f) << "a double door sits between its two cells";
  EXPECT_EQ(g.Find("door_big 0-2"), nullptr);

  ASSERT_NE(g.Find("Bed 1"), nullptr);
  ASSERT_NE(g.Find("Bed 2"), nullptr);
  EXPECT_EQ(g.Find("Bed 1")->prefab, "bed");
  EXPECT_TRUE(g.Find("Bed 1")->overrides.IsObject());
  // Drawn in one cell, the marker keeps its name without a number. It stands on storey 1, whose
  // elevation is 3.4.
  EXPECT_FLOAT_EQ(g.Find("Respawn")->position.y, 3.4f);

  // The stairs climb to the upper floor in 0.18 m risers, through the hole above them.
  float topStep = 0;
  int steps = 0, lintels = 0, sills = 0, wardFloors = 0;
  for (const LevelBox& b : g.boxes) {
    if (b.surface == "step") {
      ++steps;
      topStep = std::max(topStep, b.center.y + b.halfExtents.y);
      EXPECT_EQ(b.ground, "tile");
    }
    lintels += b.surface == "lintel";
    sills += b.surface == "sill";
    // Picks the boxes that cover the point x 3, z -1.5 in plan, which lies inside the ward.
    const bool inWard = std::fabs(b.center.z + 1.5f) < b.halfExtents.z && std::fabs(b.center.x - 3) < b.halfExtents.x;
    if (b.surface == "floor" && b.storey == 0 && inWard) {
      EXPECT_EQ(b.ground, "wood");
      ++wardFloors;
    }
  }
  // Exactly one floor box may cover that point, so the wooden floor replaces the tile one and does
  // not lie on top of it.
  EXPECT_EQ(wardFloors, 1);
  // A climb of 3.4 m at 0.18 m a riser is 18.9, rounded up to 19 steps of about 0.179 m.
  EXPECT_EQ(steps, 19);
  EXPECT_NEAR(topStep, 3.4f, 1e-4f);
  // Only the window has a sill; door openings reach down to the floor.
  EXPECT_EQ(sills, 1);
  EXPECT_EQ(lintels, 1 + 3) << "the window's head and one lintel per door cell";
  // The stairs fill column 1 of rows 4-5 (x 1..2, z -4..-6): nothing overhead there.
  for (const LevelBox& b : g.boxes)
    EXPECT_FALSE(b.surface == "ceiling" && b.storey == 0 && b.center.x - b.halfExtents.x < 1.9f &&
                 b.center.x + b.halfExtents.x > 1.1f && b.center.z + b.halfExtents.z > -5.9f && b.center.z - b.halfExtents.z < -4.1f)
        << "no ceiling over the stairs";
  // Walls merge into rectangles: the plan's outline and its two inner walls are a handful of boxes.
  int walls = 0;
  for (const LevelBox& b : g.boxes) walls += b.surface == "wall" && b.storey == 0;
  // A limit, not an exact count, so the merging may change how it splits the walls as long as it
  // does not fall back to a box per cell.
  EXPECT_LE(walls, 8);
  ASSERT_NE(g.RoomAt({3, 0.5f, -1.5f}), nullptr);
  EXPECT_EQ(g.RoomAt({3, 0.5f, -1.5f})->name, "ward");
  // The same x four rows further down is in the corridor, which the sidecar gives no room, so the
  // lookup returns null.
  EXPECT_EQ(g.RoomAt({3, 0.5f, -5.5f}), nullptr);

  std::vector<glm::vec3> v;
  std::vector<int> idx;
  g.Triangles(v, idx);
  // Twelve triangles of three indices make 36 per box.
  EXPECT_EQ(idx.size(), g.boxes.size() * 36);
  std::vector<glm::vec3> walkerVertices;
  std::vector<int> walkerIndices;
  g.Triangles(walkerVertices, walkerIndices, false);
  size_t overhead = 0;
  for (const LevelBox& b : g.boxes) overhead += b.surface == "lintel" || b.surface == "ceiling";
  EXPECT_GT(overhead, 0u);
  EXPECT_EQ(walkerIndices.size(), (g.boxes.size() - overhead) * 36) << "lintels and ceilings left out";
  // Top faces point up, so the navigation mesh sees floors as walkable.
  for (size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const glm::vec3 centre = (a + b + c) / 3.0f;
    // Relies on Triangles writing the boxes in order, 36 indices each: index 40 belongs to box 1.
    // Leaving boxes out, as the call without overhead does, would break this mapping.
    const LevelBox& box = g.boxes[t / 36];
    // The normal must point the same way as the line from the box's centre to the triangle's,
    // which holds for outward faces of a box.
    EXPECT_GT(glm::dot(normal, centre - box.center), 0) << "faces wind outwards";
  }
}

TEST(LevelCompilerTest, RefusesBadPlansWithFileLineAndColumn) {
  // `expected` is the start of the message, position included, so a case may leave off the rest of
  // a long one.
  struct Case {
    std::string plan;
    std::string sidecar;
    std::string expected;
  };
  // These eight lines put the "storey 0" line at 9 and its first row at 10. In the first case the
  // '?' is the fourth character of the second row, hence 11:4. Adding a legend line shifts all the
  // positions that are counted after it.
  const std::string legend = "legend\n  # wall\n  . floor\n  d door door_single\n  s marker Start\n  r marker Respawn\n  ^ stairs north\nend\n";
  const std::string markers = R"({ "plan": "p", "markers": { "Start": { "start": true }, "Respawn": { "spawn": true } } })";
  const Case cases[] = {
      {legend + "storey 0\n#####\n#s.?#\n#r..#\n#####\n", markers, "test.plan:11:4: '?' is not in the legend"},
      {legend + "storey 0\n#####\n#sd.#\n#r..#\n#####\n", markers, "test.plan:11:3: 'd' needs a wall on two opposite sides"},
      {legend + "storey 0\n#####\n#s.^#\n#r..#\n#####\n", markers, "test.plan:11:4: stairs on the top storey lead nowhere"},
      {legend + "storey 0\n#######\n#s.#.r#\n#######\n", markers, "test.plan:11:6: spawn point \"Respawn\" cannot be reached from the start"},
      {legend + "storey 0\n#####\n#s.r#\n#####\n", R"({ "plan": "p", "markers": { "Start": {}, "Respawn": {}, "Attic": {} } })",
       "level.json:1:66: marker \"Attic\" is not in the plan's legend"},
      {legend + "storey 0\n#####\n#s.r#\n#####\n", R"({ "plan": "p", "markers": { "Start": {} } })",
       "test.plan:11:4: marker \"Respawn\" is not in the sidecar"},
      {"legend\n  # wall\n  # floor\nend\n", markers, "test.plan:3:3: symbol '#' is defined twice"},
      {"legend\n  ^ stairs up\nend\n", markers, "test.plan:2:5: stairs climb north, south, east or west, not \"up\""},
      {legend + "storey 0 height 1\n", markers, "test.plan:9:1: a storey is 2.2 to 20 m high"},
      {legend + "storey 0\n#####\n#s.r#\n#####\n", R"({ "plan": "p", "cell": "big" })", "level.json:1:24: \"cell\" must be a number"},
      {legend + "storey 0\n#####\n#s^r#\n#####\nstorey 1 elevation 3.4\n#####\n#...#\n#####\n", markers,
       "test.plan:15:3: floor over the stairs of storey 0"},
      {legend + "storey 0\n#####\n#s.r#\n#.^.#\n#####\nstorey 1 elevation 3.4\n#####\n#.#.#\n#. .#\n#####\n", markers,
       "test.plan:12:3: the stairs arrive at no floor on storey 1 (test.plan:16:3)"},
      {legend + "storey 0\n#####\n#s.r#\n##d##\n#...#\n#####\n",
       R"({ "plan": "p", "markers": { "Start": { "start": true }, "Respawn": {} },
  "doors": { "door_single 0-1": { "name": "A" }, "door_single 0-2": { "name": "B" } } })",
       "level.json:2:69: the plan draws no door, boards or ladder named \"door_single 0-2\""},
      {legend + "storey 0\n#####\n#s.r#\n##d##\n#...#\n#####\n",
       R"({ "plan": "p", "markers": { "Start": {}, "Respawn": {} }, "doors": { "door_single 0-1": { "prefab": "x" } } })",
       "level.json:1:101: unknown door setting \"prefab\""},
      {legend + "storey 0\n#####\n#s.r#\n#####\n",
       R"({ "plan": "p", "markers": { "Start": {}, "Respawn": {} }, "rooms": [ { "name": "r", "storey": 0, "from": [3, 2], "to": [1, 1] } ] })",
       "level.json:1:70: room \"r\": \"from\" is its north-west corner"},
      {legend + "storey 0\n#####\n#s.r#\n#####\n",
       R"({ "plan": "p", "markers": { "Start": {}, "Respawn": {} }, "rooms": [ { "name": "r", "storey": 0, "from": [1e300, 1], "to": [2, 2] } ] })",
       "level.json:1:70: a room is"},
      {legend + "storey 0 elevation 1e30\n", markers, "test.plan:9:1: a storey's elevation is at most 1000 m"},
      {legend + [] {
         std::string tall;
         for (int i = 0; i <= PLAN_MAX_STOREYS; ++i)
           tall += "storey " + std::to_string(i) + " elevation " + std::to_string(3 * i) + "\n#####\n#s.r#\n#####\n";
         return tall;
       }(), markers, "test.plan:41:1: a plan has at most 8 storeys"},
  };
  for (const Case& c : cases) {
    // Fresh geometry and error text for each case, so a message left from the case before cannot
    // satisfy this one.
    LevelGeometry g;
    std::string error;
    EXPECT_FALSE(CompileLevel(Source(c.plan, c.sidecar), g, error)) << c.expected;
    // Comparing only as many characters as expected gives makes this a prefix test, and a mismatch
    // prints both texts.
    EXPECT_EQ(error.substr(0, c.expected.size()), c.expected);
  }
}

TEST(LevelCompilerTest, DoorsTakeNamesAndOverridesFromTheSidecar) {
  const std::string sidecar = R"({
  "plan": "test.plan", "markers": { "Start": { "start": true }, "Respawn": { "spawn": true }, "Bed": { "prefab": "bed" } },
  "doors": { "door_single 0-1": { "name": "Ward Door", "set": { "Door.keyId": 3 } } } })";
  LevelGeometry g;
  std::string error;
  ASSERT_TRUE(CompileLevel(Source(PLAN, sidecar), g, error)) << error;
  // The new name replaces the generated one; the door cannot be found under both.
  EXPECT_EQ(g.Find("door_single 0-1"), nullptr);
  const LevelPlacement* door = g.Find("Ward Door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->prefab, "door_single");
  EXPECT_FLOAT_EQ(door->position.x, 2.5f);
  ASSERT_TRUE(door->overrides.IsObject());
  EXPECT_EQ(door->overrides.Find("Door.keyId")->number, 3);
  // A door with a sidecar entry points at that entry, here the opening brace after its key on the
  // sidecar's third line. Markers do the same, as "Respawn" shows below.
  EXPECT_EQ(door->source, "level.json:3:33");
  EXPECT_EQ(g.Find("door_big 0-1")->source, "test.plan:18:8") << "plan pieces point at their cell";
  EXPECT_EQ(g.Find("Respawn")->source, "level.json:2:76");
}

// A ladder is climbed both ways: the start upstairs reaches a spawn point downstairs by it alone.
TEST(LevelCompilerTest, LaddersJoinStoreysBothWays) {
  const std::string legend = "legend\n  # wall\n  . floor\n  _ hole\n  H ladder ladder\n  s marker Start\n  r marker Respawn\nend\n";
  // The two sidecars swap which marker is the start. Here the start is upstairs and the ladder
  // must be climbed down; in the next it is downstairs and must be climbed up.
  const std::string down = R"({ "plan": "p", "markers": { "Start": { "start": true }, "Respawn": { "spawn": true } } })";
  const std::string up = R"({ "plan": "p", "markers": { "Start": { "spawn": true }, "Respawn": { "start": true } } })";
  // The ladder's cell in column 2 lies under the hole in the same column of storey 1, and each
  // marker stands right beside it.
  const std::string plan = legend + "storey 0\n#####\n#rH.#\n#####\nstorey 1 elevation 3.4\n#####\n#s_.#\n#####\n";
  for (const std::string& sidecar : {down, up}) {
    LevelGeometry g;
    std::string error;
    EXPECT_TRUE(CompileLevel(Source(plan, sidecar), g, error)) << error;
  }
  LevelGeometry g;
  std::string error;
  // Walls now part both markers from the ladder and the hole. The refusal shows that a ladder
  // joins the cells around its ends, not whole storeys.
  EXPECT_FALSE(CompileLevel(Source(legend + "storey 0\n#####\n#r#H#\n#####\nstorey 1 elevation 3.4\n#####\n#s#_#\n#####\n", down), g, error));
  // Searches for the phrase because the message starts with the file and position, which do not
  // matter here.
  EXPECT_NE(error.find("cannot be reached"), std::string::npos) << error;
}

}  // namespace
}  // namespace lurk
