/*
 * Compiles two levels from the content folder and checks the result against the placements, rooms
 * and prefabs they are expected to hold. Each test asserts that compiling succeeded before it
 * looks at the geometry. Objects are looked up by name, so renaming a marker in a level means
 * changing it here too. Failed expectations are reported and the test carries on, while lookups by
 * name are asserted first where later lines read through the pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tools/level/LevelCompiler.h"

namespace lurk {
namespace {

// The levels are read from the repository's content folder (tests run from the repo root).
::testing::AssertionResult Compile(const std::string& level, LevelGeometry& g) {
  // The && stops at the first step that fails, so the message comes from whichever of reading or
  // compiling refused the level.
  LevelSource source;
  std::string error;
  if (ReadLevelSource("content/levels/" + level, source, error) && CompileLevel(source, g, error))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error;
}

// Placements named "<group> 1", "<group> 2"... (a marker drawn in several cells).
std::vector<const LevelPlacement*> Group(const LevelGeometry& g, const std::string& group) {
  // A marker drawn in a single cell keeps its plain name without a number, so it is not found
  // here.
  std::vector<const LevelPlacement*> found;
  for (const LevelPlacement& p : g.placements) {
    // Searching backwards from position 0 can match only at the start, which makes this a
    // starts-with test. For "Crowbar Place", the name "Crowbar Place 2" leaves "2" and is kept,
    // while "Crowbar Place Easy" leaves "Easy" and is not. An empty rest must be ruled out because
    // all_of is true for an empty range.
    const std::string rest = p.name.rfind(group + " ", 0) == 0 ? p.name.substr(group.size() + 1) : "";
    if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      found.push_back(&p);
  }
  return found;
}

bool HasPrefab(const LevelGeometry& g, const std::string& prefab) {
  return std::any_of(g.placements.begin(), g.placements.end(), [&](const LevelPlacement& p) { return p.prefab == prefab; });
}

int KeyId(const LevelPlacement& p) {
  // The override is looked up under one dotted key, not as nested objects. A placement without
  // overrides, without this key or with a value that is no number gives -1.
  const JsonValue* id = p.overrides.IsObject() ? p.overrides.Find("TagID.id") : nullptr;
  return id && id->IsNumber() ? static_cast<int>(id->number) : -1;
}

TEST(ContentLevelsTest, HospitalHoldsEveryHidingPlaceInANamedRoom) {
  LevelGeometry g;
  ASSERT_TRUE(Compile("hospital", g));
  int storeys = 0;
  // Storeys count from 0, so the highest index plus one is their number.
  for (const LevelBox& b : g.boxes) storeys = std::max(storeys, b.storey + 1);
  EXPECT_GE(storeys, 2);
  EXPECT_GE(g.rooms.size(), 25u);
  EXPECT_LE(g.rooms.size(), 35u);
  std::set<std::string> roomNames;
  for (const LevelRoom& r : g.rooms) EXPECT_TRUE(roomNames.insert(r.name).second) << "two rooms named " << r.name;
  EXPECT_TRUE(roomNames.count("corpse room"));

  // An empty `easy` means the group has no separately named easy place to look up.
  struct Expected {
    std::string group, prefab, easy;
    size_t atLeast;  // places, the easy one included
  };
  std::vector<Expected> groups = {
      {"Flashlight Place", "flashlight", "Flashlight Place Easy", 2},
      {"Crowbar Place", "crowbar", "Crowbar Place Easy", 2},
      {"Key Stairs Place", "key", "Key Stairs Place Easy", 2},
      {"Key Corpse Room Place", "key", "", 2},
      {"Key First Floor Place", "key", "", 2},
      {"Info Place", "info_booklet", "", 5},
  };
  for (int digit = 1; digit <= 8; ++digit) groups.push_back({"Digit " + std::to_string(digit) + " Place", "paper", "", 2});
  std::set<int> keyIds;
  for (const Expected& e : groups) {
    std::vector<const LevelPlacement*> places = Group(g, e.group);
    if (!e.easy.empty()) {
      // The easy place has no number in its name, so Group skips it and it is added by hand before
      // counting.
      const LevelPlacement* easy = g.Find(e.easy);
      ASSERT_NE(easy, nullptr) << e.easy;
      places.push_back(easy);
    }
    EXPECT_GE(places.size(), e.atLeast) << e.group;
    std::set<int> ids;
    for (const LevelPlacement* p : places) {
      EXPECT_EQ(p->prefab, e.prefab) << p->name;
      const LevelRoom* room = g.RoomAt(p->position);
      EXPECT_TRUE(room && room->storey == p->storey) << p->name << " lies in no room of its storey";
      ids.insert(KeyId(*p));
    }
    // The emptiness test keeps begin() from being read on an empty set. A missing id counts as -1
    // here, so two key groups without ids would collide in keyIds.
    if (e.prefab == "key" && !ids.empty()) {
      EXPECT_EQ(ids.size(), 1u) << "every " << e.group << " opens the same door";
      EXPECT_TRUE(keyIds.insert(*ids.begin()).second) << e.group << " shares its key id with another group";
    }
  }
  // This loop passes when the group is empty; the minimum of 2 in the table above catches that.
  for (const LevelPlacement* p : Group(g, "Key Corpse Room Place")) {
    const LevelRoom* room = g.RoomAt(p->position);
    EXPECT_TRUE(room && room->name == "corpse room") << p->name;
  }

  ASSERT_NE(g.Find("Player Start"), nullptr);
  EXPECT_TRUE(g.Find("Player Start")->start);
  EXPECT_FALSE(Group(g, "Monster Spawn").empty());
  for (const char* prefab : {"door_final", "door_computer", "boards", "safe_box", "computer", "fuse_box", "lamp"})
    EXPECT_TRUE(HasPrefab(g, prefab)) << prefab;
}

TEST(ContentLevelsTest, TestRangeHasOneOfEachKindOfDoor) {
  LevelGeometry g;
  ASSERT_TRUE(Compile("test_range", g));
  for (const char* prefab : {"door_single", "door_double", "door_big", "door_sliding", "door_locked", "boards", "trapdoor", "ladder", "lamp"})
    EXPECT_TRUE(HasPrefab(g, prefab)) << prefab;
  ASSERT_NE(g.Find("Player Start"), nullptr);
  EXPECT_TRUE(g.Find("Player Start")->start);
  int steps = 0;
  for (const LevelBox& b : g.boxes) steps += b.surface == "step";
  EXPECT_GT(steps, 0);
  std::set<std::string> rooms;
  for (const LevelRoom& r : g.rooms) rooms.insert(r.name);
  for (const char* room : {"hall", "gallery", "stairs", "ramp", "dark corridor", "lamp room"}) EXPECT_TRUE(rooms.count(room)) << room;
}

}  // namespace
}  // namespace lurk
