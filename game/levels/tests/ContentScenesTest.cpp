/*
 * Checks that the hospital and the test range come out of their LevelBuilder with the expected
 * rooms, tagged objects and walkable navigation mesh. Each test loads its scene through the
 * fixture, looks up objects under the root's Placements node and ends by asking for a path between
 * two points. The hospital test asks twice, before and after the door obstacles are switched off.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Light.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/TagID.h"
#include "game/world/MovableDoor.h"

namespace lurk {
namespace {

// The real scenes from the repository's content, built headless.
class ContentScenesTest : public GameTest {
 protected:
  // A failed load is only recorded and the lookup still runs; a missing root or builder comes back
  // as null, so callers must assert the result before using it.
  LevelBuilder* Load(const std::string& name, const std::string& root) {
    std::string error;
    EXPECT_TRUE(SceneManager::LoadNow(name, error)) << error;
    Frames(1);
    GameObject* o = scene().Find(root);
    return o ? o->GetComponent<LevelBuilder>() : nullptr;
  }
  // Hiding places the run's layout did not choose are switched off, but still there.
  GameObject* Placed(const std::string& root, const std::string& name) {
    return scene().Find(root + "/Placements/" + name, true);
  }
  // As fixture members, both systems exist before a test body loads its scene and are destroyed
  // before the GameTest base.
  PhysicsSystem physics;
  NavSystem nav;
};

TEST_F(ContentScenesTest, HospitalBuildsWithItsRoomsMarkersLightsAndOneNavigationMesh) {
  LevelBuilder* hospital = Load("hospital", "Hospital");
  ASSERT_TRUE(hospital);
  for (const char* room : {"corpse room", "reception", "computer room", "director's office", "ward 1", "main stairwell"})
    EXPECT_TRUE(hospital->Room(room)) << room;

  GameObject* start = Placed("Hospital", "Player Start");
  ASSERT_TRUE(start);
  EXPECT_EQ(hospital->RoomAt(start->transform().position())->name, "ward 1");
  struct Marker {
    const char* name;
    const char* tag;
    int id;  // TagID.id, or -1 without one
  };
  const Marker markers[] = {
      {"Digit 1 Place 1", "Paper", 4},      {"Digit 8 Place 2", "Paper", 2},     {"Flashlight Place Easy", "Flashlight", -1},
      {"Crowbar Place Easy", "Crow Bar", -1}, {"Key Stairs Place Easy", "Key", 1}, {"Key Corpse Room Place 1", "Key", 2},
      {"Info Place 5", "Info Collector", -1}, {"Security Card", "Security Card", -1}, {"Safe Box", "Safe Box", -1},
      {"Main Entrance", "Final Door", -1},     {"Emergency Exit", "Door Computer", -1}, {"Records Office Boards", "Board Barrier", -1},
      {"Stairwell Door", "Door", -1},
  };
  for (const Marker& m : markers) {
    GameObject* o = Placed("Hospital", m.name);
    ASSERT_TRUE(o) << m.name;
    EXPECT_EQ(o->tag, m.tag) << m.name;
    TagID* id = o->GetComponent<TagID>();
    // A missing TagID reads as -1, so one comparison covers both kinds of marker: "Key Stairs
    // Place Easy" must carry 1, while "Safe Box" passes without the component.
    EXPECT_EQ(id ? id->id : -1, m.id) << m.name;
  }
  EXPECT_EQ(hospital->RoomAt(Placed("Hospital", "Key Corpse Room Place 1")->transform().position())->name, "corpse room");

  int lights = 0;
  // IsChildOf adds 0 or 1, so lights outside the hospital's root do not count towards the total.
  for (Light* l : scene().FindObjectsOfType<Light>()) lights += l->transform().IsChildOf(hospital->transform());
  EXPECT_GT(lights, 20) << "the ceiling lights and lamps the plan places";

  // The doors stand in the monster's way: ward 1's shut doors close it off. Without them the
  // building's mesh leads from the bed in ward 1 upstairs down the main stairwell to the reception.
  NavMeshPath path;
  const LevelRoom* room = hospital->Room("reception");
  const glm::vec3 reception((room->min.x + room->max.x) / 2, 0, (room->min.z + room->max.z) / 2);
  // The query must succeed here although the route is blocked, so its return value alone does not
  // show that the reception can be reached; the status does.
  ASSERT_TRUE(NavMesh::CalculatePath(start->transform().position(), reception, NavMesh::AllAreas, path));
  EXPECT_NE(path.status, NavMeshPathStatus::PathComplete) << "through ward 1's shut doors";
  // Only the obstacles go, the doors themselves stay shut. No frame runs before the next query, so
  // the change has to count at once.
  for (MovableDoor* door : scene().FindObjectsOfType<MovableDoor>())
    if (door->obstacle) door->obstacle->SetEnabled(false);
  ASSERT_TRUE(NavMesh::CalculatePath(start->transform().position(), reception, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  // The last corner must also lie within half a metre of the reception's middle.
  EXPECT_LT(glm::distance(path.corners.back(), reception), 0.5f);
}

TEST_F(ContentScenesTest, TestRangeBuildsEveryKindOfDoor) {
  LevelBuilder* range = Load("test_range", "Test Range");
  ASSERT_TRUE(range);
  struct Piece {
    const char* name;
    const char* tag;
  };
  const Piece pieces[] = {{"door_single 0-1", "Door"},     {"door_double 0-1", "Door"},    {"door_big 0-1", "Door"},
                          {"door_sliding 0-1", "Slide Door"}, {"door_locked 0-1", "Door"}, {"boards 0-1", "Board Barrier"},
                          {"ladder 0-1", "Ladder"},        {"Trapdoor", ""},               {"Lamp", ""}};
  for (const Piece& p : pieces) {
    GameObject* o = Placed("Test Range", p.name);
    ASSERT_TRUE(o) << p.name;
    // An empty tag skips the comparison, so "Trapdoor" and "Lamp" only have to exist.
    if (*p.tag) {
      EXPECT_EQ(o->tag, p.tag) << p.name;
    }
  }
  for (const char* room : {"hall", "gallery", "dark corridor", "lamp room"}) EXPECT_TRUE(range->Room(room)) << room;
  NavMeshPath path;
  const glm::vec3 hall(3.5f, 0, -4.5f), gallery(35.5f, 3, -5.5f);
  // The hall point is at height 0 and the gallery point at 3, so a complete path has to climb; the
  // door obstacles are left as the scene built them.
  ASSERT_TRUE(NavMesh::CalculatePath(hall, gallery, NavMesh::AllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << "up the stairs to the gallery";
}

}  // namespace
}  // namespace lurk
