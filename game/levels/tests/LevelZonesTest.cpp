#include <gtest/gtest.h>

#include <string>

#include "game/levels/LevelSolids.h"
#include "game/levels/LevelZones.h"

namespace lurk {
namespace {

// Downstairs: a ward opening onto a corridor, an office through an opening in the corridor's
// side (out of the ward's sight: the two openings do not line up), a store behind solid walls.
// Upstairs: a loft over a hole in the store's ceiling.
const char* ZONES_PLAN = R"(legend
  # wall
  . floor
  o opening
  _ hole
end
storey 0 elevation 0 height 3
###############
#.....#.......#
#.....o.......#
#.....#.......#
##########o####
#.....#.......#
#.....#.......#
###############
storey 1 elevation 3.4 height 3
###############
###############
###############
###############
###############
#.....#########
#__...#########
###############
)";

const char* ZONES_SIDECAR = R"({ "plan": "zones.plan",
  "rooms": [ { "name": "ward", "storey": 0, "from": [1, 1], "to": [5, 3] },
             { "name": "corridor", "storey": 0, "from": [7, 1], "to": [13, 3] },
             { "name": "store", "storey": 0, "from": [1, 5], "to": [5, 6] },
             { "name": "office", "storey": 0, "from": [7, 5], "to": [13, 6] },
             { "name": "loft", "storey": 1, "from": [1, 5], "to": [5, 6] } ] })";

class LevelZonesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(CompileLevel({"zones.json", ZONES_SIDECAR, "zones.plan", ZONES_PLAN}, geometry, error)) << error;
    LevelSolids solids(geometry);
    zones = BuildLevelZones(geometry, solids);
  }
  int Zone(const std::string& room) const {
    for (std::size_t z = 0; z < zones.names.size(); ++z)
      if (zones.names[z] == room) return static_cast<int>(z);
    ADD_FAILURE() << "no zone " << room;
    return 0;
  }

  LevelGeometry geometry;
  LevelZones zones;
};

TEST_F(LevelZonesTest, ZonesSeeEachOtherThroughOpeningsAndHolesOnly) {
  struct Case {
    const char *from, *to;
    bool sees;
  };
  const Case cases[] = {
      {"ward", "corridor", true},    // through the opening
      {"corridor", "office", true},  // through the other one
      {"ward", "office", false},     // the openings do not line up
      {"ward", "store", false},      // solid walls all round the store
      {"corridor", "store", false},
      {"office", "store", false},
      {"store", "loft", true},  // up through the hole
      {"ward", "loft", false},
      {"office", "loft", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zones.Sees(Zone(c.from), Zone(c.to)), c.sees) << c.from << " -> " << c.to;
    EXPECT_EQ(zones.Sees(Zone(c.to), Zone(c.from)), c.sees) << c.to << " -> " << c.from;
  }
  // Where the camera stands: in a room, in the doorway (a zone of its own, seeing both sides),
  // inside a wall (none).
  EXPECT_EQ(zones.grid.ZoneAt({3.5f, 1.6f, -2.5f}), Zone("ward"));
  EXPECT_EQ(zones.grid.ZoneAt({3.5f, 4.8f, -5.5f}), Zone("loft"));
  const int doorway = zones.grid.ZoneAt({6.5f, 1.6f, -2.5f});
  ASSERT_GE(doorway, 0);
  EXPECT_TRUE(zones.names[static_cast<std::size_t>(doorway)].empty());
  EXPECT_TRUE(zones.Sees(doorway, Zone("ward")) && zones.Sees(doorway, Zone("corridor")));
  EXPECT_EQ(zones.grid.ZoneAt({0.5f, 1.6f, -2.5f}), -1);
}

}  // namespace
}  // namespace lurk
