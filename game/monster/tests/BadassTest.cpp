// The second creature in the monster's small level: what it sees, how it comes out of its
// place, doors that stop it, and its leap.
#include <gtest/gtest.h>

#include "engine/core/Rotation.h"
#include "game/core/CommonUtils.h"
#include "game/monster/Badass.h"
#include "game/monster/BadassSense.h"
#include "game/monster/tests/MonsterFixture.h"

namespace lurk {
namespace {

// Drives the creature by hand from a fixed start: Build wires and wakes it, then each test moves
// the player, turns the creature or adds an obstacle and runs the simulation until the state it
// waits for.
class BadassTest : public MonsterTest {
 protected:
  // The player at the origin; the creature waits at `at`, facing `facing`.
  void Build(glm::vec3 at, glm::vec3 facing) {
    // The tension cycle is switched off so that the level's other monster does not join in.
    BuildLevel();
    tension->gameObject().SetActive(false);
    GameObject* object = scene().CreateObject("Creature");
    // Inactive until every reference is wired and it stands in its place, so that it wakes up
    // complete.
    object->SetActive(false);
    GameObject* creatureHead = scene().CreateObject("Head", &object->transform());
    creatureHead->transform().localPosition = {0, 0.3f, 0};
    creatureAgent = object->AddComponent<NavMeshAgent>();
    creatureAgent->radius = 0.2f;
    creatureAgent->speed = 3;
    creatureAgent->acceleration = 20;
    creatureAgent->angularSpeed = 720;
    creatureSense = object->AddComponent<BadassSense>();
    creatureSense->viewDistance = 8;
    creatureSense->farViewDistance = 14;
    creatureSense->fov = 120;
    creatureSense->headTransform = creatureHead;
    creatureSense->playerTransform = player;
    creatureSense->playerColliderToRaycast = bodyBox;
    creature = object->AddComponent<Badass>();
    creature->agent = creatureAgent;
    creature->badassSense = creatureSense;
    creature->camTransform = head;
    creature->attackDistance = 1;
    creature->moveTowardsSpeed = 1;
    creature->distanceAheadToFirstWalk = 1;
    creature->lerpSpeed = 2;
    creature->lerpStopPoint = 0.6f;
    Frames(1);
    object->transform().SetPosition(at);
    object->transform().SetRotation(Rotation::LookRotation(facing));
    object->SetActive(true);
    // Spawned comes last, because it starts the emergence from the position and facing set just
    // above; the creature component stays disabled until that ends.
    creature->Spawned();
  }

  Badass* creature = nullptr;
  BadassSense* creatureSense = nullptr;
  NavMeshAgent* creatureAgent = nullptr;
};

// In order: what it does not see first, then a sighting, after which it sees farther.
TEST_F(BadassTest, ItSeesByDistanceConeAndLineOfSightAndFartherOnceItHasSeen) {
  // The order matters, since the sense keeps its state between cases. At first the view reaches 8
  // m, so 10 m is missed; the sighting at 5 m raises it to 14 m, and 12 m is then seen. The second
  // case is only about 5 m away but some 84 degrees off the axis, outside the 60 degrees each side
  // that a fov of 120 gives.
  struct Case {
    const char* name;
    glm::vec3 player;
    bool wall, seen;
  } cases[] = {
      {"ahead, beyond its first view", {0, 0, 10}, false, false},
      {"beside, outside the cone", {5, 0, 0.5f}, false, false},
      {"ahead behind a wall", {0, 0, 5}, true, false},
      {"ahead, near", {0, 0, 5}, false, true},
      {"ahead, within its far view now", {0, 0, 12}, false, true},
  };
  Build({0, 0, 0}, {0, 0, 1});
  // Halfway to the player at 5 m. The third and fourth cases share that spot, so the wall alone
  // decides between them.
  GameObject* wall = Box("Wall", {0, 1, 2.5f}, {4, 2, 0.2f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wall->SetActive(c.wall);
    player->transform().SetPosition(c.player);
    Run(0.6f);
    EXPECT_EQ(creatureSense->SeeingPlayer(), c.seen);
  }
  EXPECT_FLOAT_EQ(creatureSense->CurrentViewDistance(), 14);
}

TEST_F(BadassTest, ItWaitsUnseenThenCrawlsToTheMeshHuntsAndLeapsToKill) {
  // At 7 m the player is within the 8 m view, so only the facing keeps them unseen.
  Build({0, 0, 7}, {0, 0, 1});  // its back to the player
  Run(3);
  EXPECT_TRUE(creature->Emerging());
  EXPECT_FLOAT_EQ(creature->transform().position().z, 7) << "it waits until it sees the player";
  EXPECT_FALSE(creature->enabled());

  creature->transform().SetRotation(Rotation::LookRotation({0, 0, -1}));
  ASSERT_TRUE(RunUntil([&] { return !creature->Emerging(); }, 5));
  // The point was taken along the facing at spawn: 7 + 1 = 8. Had turning round moved it, the
  // creature would have come out near 6.
  EXPECT_NEAR(creature->transform().position().z, 8, 0.15f) << "its first mesh point lay ahead of its place";
  EXPECT_TRUE(creature->enabled());
  EXPECT_TRUE(creatureAgent->enabled());
  ASSERT_TRUE(RunUntil([&] { return creature->Leaping(); }, 10));
  // The leap has begun but the player still lives; the kill belongs to its end.
  EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::DEAD);
  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::DEAD; }, 3));
  // The distance is squared, so 0.5 means within about 0.7 m.
  EXPECT_LT(CommonUtils::Get2DSqrDistance(creature->transform().position(), head->transform().position()), 0.5f);
}

TEST_F(BadassTest, ADoorTriggerAheadStopsItWhileItSeesThePlayer) {
  Build({0, 0, 6}, {0, 0, -1});
  GameObject* doorway = scene().CreateObject("Door Trigger");
  doorway->layer = GameLayers::DOOR_TRIGGER_INDEX;
  doorway->transform().SetPosition({0, 0.5f, 3});
  auto* volume = doorway->AddComponent<BoxCollider>();
  volume->SetSize({6, 1, 0.2f});
  // A trigger blocks neither movement nor, as the sighting below shows, the view. The creature has
  // to notice the door layer itself and stop.
  volume->SetTrigger(true);
  // At 3 m/s, 8 seconds would be ample to cover the 6 m to the player if nothing held it.
  Run(8);
  EXPECT_TRUE(creatureSense->SeeingPlayer());
  EXPECT_GT(creature->transform().position().z, 3.5f);
  EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::DEAD);
}

TEST_F(BadassTest, WithNoMeshNearItsPlaceItEmergesOnTheSpot) {
  Build({0, 0, 27}, {0, 0, -1});
  // The player is brought to 7 m in front, because the creature emerges only after seeing them.
  player->transform().SetPosition({0, 0, 20});
  // With no mesh point in reach the search gives back the creature's own position, so emerging
  // moves it nowhere.
  EXPECT_EQ(creature->NearbyNavmeshPoint(), creature->transform().position());
  ASSERT_TRUE(RunUntil([&] { return !creature->Emerging(); }, 2));
  EXPECT_FLOAT_EQ(creature->transform().position().z, 27);
}

TEST_F(BadassTest, APlayerWhoWinsDuringTheLeapIsNotKilled) {
  Build({0, 0, 3}, {0, 0, -1});
  ASSERT_TRUE(RunUntil([&] { return creature->Leaping(); }, 10));
  // Set after the leap has started, so the win has to be respected when the leap lands, not just
  // when it begins.
  hub->PlayerAlreadyWon = true;
  ASSERT_TRUE(RunUntil([&] { return !creature->Leaping(); }, 3));
  EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::DEAD);
}

}  // namespace
}  // namespace lurk
