// Doors as the monster's obstacles: which leaves carve the navigation mesh, what the paths
// then do, and the monster forcing a big door on its way.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshObstacle.h"
#include "game/world/tests/WorldFixture.h"

namespace lurk {
namespace {

using State = MovableDoor::State;

bool Carves(const MovableDoor* d) { return d && d->obstacle && d->obstacle->enabled(); }

// Three doorways side by side: a path across the wall takes its own doorway (about 6 m) when
// the door there lets it through, and goes round by a neighbour otherwise.
TEST_F(WorldTest, ShutSmallOrLockedDoorsSendPathsRoundOpenAndBigOnesLetThemThrough) {
  BuildWall({{"door_single", -6, 1}, {"door_locked", 0, 1}, {"door_big", 6, 2}});
  MovableDoor* single = Leaf("Leaf/Panel", doors[0]);
  MovableDoor* locked = Leaf("Leaf/Panel", doors[1]);
  const auto direct = [](float length) { return length > 0 && length < 7; };
  const auto round = [](float length) { return length > 10; };
  EXPECT_TRUE(round(PathAcrossWall(-6))) << PathAcrossWall(-6);
  EXPECT_TRUE(round(PathAcrossWall(0))) << PathAcrossWall(0);
  EXPECT_TRUE(direct(PathAcrossWall(6))) << "a shut big door, which the monster forces: " << PathAcrossWall(6);

  single->OpenOrClose();
  Settle(*single);
  Frames(1);
  EXPECT_TRUE(direct(PathAcrossWall(-6))) << "past the open leaf: " << PathAcrossWall(-6);
  EXPECT_FALSE(Carves(single));

  locked->Unlock();
  EXPECT_FALSE(locked->Locked());
  EXPECT_EQ(PlayingClip(*locked), "door_unlock");
  Frames(1);
  EXPECT_TRUE(round(PathAcrossWall(0))) << "unlocked but shut, it still bars the way";
  locked->OpenOrClose();
  Settle(*locked);
  Frames(1);
  EXPECT_TRUE(direct(PathAcrossWall(0)));
}

TEST_F(WorldTest, TheLeavesOfADoubleDoorCarveTogether) {
  BuildWall({{"door_big", -5, 2}, {"door_double", 5, 2}});
  DoubleMovableDoor* left = DoubleLeaf("Left", doors[0]);
  DoubleMovableDoor* right = DoubleLeaf("Right", doors[0]);
  ASSERT_TRUE(left && right && left->IsBigDoor() && right->SideDoor() == left);
  EXPECT_FALSE(Carves(left) || Carves(right)) << "a shut big door";
  EXPECT_TRUE(Carves(DoubleLeaf("Left", doors[1])) && Carves(DoubleLeaf("Right", doors[1]))) << "a shut small one";

  // Forcing one leaf bars the other at once and frees its own half only when it stands open.
  right->TryOpenForced(false);
  ASSERT_EQ(right->currentState, State::FORCED_OPENING);
  EXPECT_TRUE(Carves(left));
  EXPECT_FALSE(Carves(right));
  RunUntil([&] { return right->IsReasonablyOpen(); }, 3);
  EXPECT_TRUE(Carves(right));
  Settle(*right);
  EXPECT_TRUE(Carves(left) && Carves(right));
  // While a leaf carves, the monster does not force the other, unless told to.
  left->TryOpenForced(false);
  EXPECT_EQ(left->currentState, State::CLOSED);
  left->TryOpenForced(true);
  EXPECT_EQ(left->currentState, State::FORCED_OPENING);

  // A big single leaf: free while shut, carving when locked or open.
  MovableDoor* big = SpareDoor("door_single", {0, 0, -10}, [](MovableDoor& d) { d._isBigDoor = true; });
  EXPECT_FALSE(Carves(big));
  big->SetLocked(true);
  EXPECT_TRUE(Carves(big));
  big->SetLocked(false);
  big->OpenOrClose();
  RunUntil([&] { return big->IsReasonablyOpen(); }, 3);
  EXPECT_TRUE(Carves(big));
}

// The monster is sent after a player behind the wall; what stands in the doorway decides.
// True when it got through; `forced` tells whether a leaf was forced on the way.
class ChaseTest : public WorldTest {
 protected:
  bool ChaseThrough(const std::string& prefab, float width, bool opensDoubleDoors) {
    BuildDoorway(prefab, width, {0, 0, WALL_Z + 5});
    brain->canOpenDoubleDoors = opensDoubleDoors;
    PlaceMonster({0, 0, WALL_Z - 6});
    Frames(1);
    brain->Alert();
    return RunUntil(
        [&] {
          for (MovableDoor* d : door->GetComponentsInChildren<MovableDoor>())
            forced = forced || d->currentState == State::FORCED_OPENING;
          return monster->transform().position().z > WALL_Z + 1;
        },
        12);
  }
  bool forced = false;
};

TEST_F(ChaseTest, TheChasingMonsterForcesABigDoubleDoorThroughItsPartnerLeafAndWalksThrough) {
  EXPECT_TRUE(ChaseThrough("door_big", 2, true));
  EXPECT_TRUE(forced);
}

// Its path still runs through the shut leaves (a big door does not know who comes), but it
// leaves them shut.
TEST_F(ChaseTest, AMonsterThatOpensNoDoubleDoorsLeavesThemShut) {
  ChaseThrough("door_big", 2, false);
  EXPECT_FALSE(forced);
}

TEST_F(ChaseTest, NoMonsterForcesASmallDoor) {
  EXPECT_FALSE(ChaseThrough("door_single", 1, true));
  EXPECT_FALSE(forced);
}

}  // namespace
}  // namespace lurk
