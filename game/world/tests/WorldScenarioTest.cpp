// The doors, drawers and lockers of the real scenes, used as a player uses them: the hand's
// interaction (called as the hand calls it) and the walking body driven by held input axes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/monster/tests/HospitalFixture.h"
#include "game/player/PlayerMovement.h"
#include "game/world/BoardBarrier.h"
#include "game/world/Drawer.h"
#include "game/world/EndDoor.h"
#include "game/world/MovableDoor.h"

namespace lurk {
namespace {

class WorldSceneTest : public HospitalTest {
 protected:
  // The test range has no monster: only the player's pieces are looked up.
  bool LoadRange() {
    std::string error;
    if (!SceneManager::LoadNow("test_range", error)) {
      ADD_FAILURE() << error;
      return false;
    }
    Frames(1);
    hub = GenericManager::Instance.Get();
    player = scene().Find("Player Rig/Player");
    look = player ? player->GetComponent<CameraLook>() : nullptr;
    controller = player ? player->GetComponent<CharacterController>() : nullptr;
    return hub && look && controller;
  }
  MovableDoor* Door(const std::string& placement, const std::string& root) {
    GameObject* o = scene().Find(root + "/Placements/" + placement + "/Leaf/Panel");
    return o ? o->GetComponent<MovableDoor>() : nullptr;
  }
  bool Settle(const MovableDoor& d) {
    return RunUntil(
        [&] { return d.currentState == MovableDoor::State::OPEN || d.currentState == MovableDoor::State::CLOSED; }, 5);
  }
  glm::vec3 Feet() const { return player->transform().position(); }
  // Walks along `direction` (held forward, looking that way) until `arrived` or `seconds` pass.
  bool Walk(const glm::vec3& direction, const std::function<bool()>& arrived, float seconds) {
    LookAt(look->camTransform->transform().position() + direction);
    HoldAxis("Vertical", 1);
    const bool done = RunUntil(arrived, seconds);
    HoldAxis("Vertical", 0);
    return done;
  }
};

// Door_single 0-1 stands in the hall's south wall at x = 2.5 and opens south into its bay. It
// swings shut while the player walks at it from the hall: the closing leaf meets the player,
// and the walking body pushes it open again.
TEST_F(WorldSceneTest, ThePlayerPushesADoorOpenByWalkingIntoIt) {
  ASSERT_TRUE(LoadRange());
  MovableDoor* door = Door("door_single 0-1", "Test Range");
  ASSERT_TRUE(door);
  PutPlayer({2.5f, 0, -9.8f});
  Frames(20);
  door->OpenOrClose();
  ASSERT_TRUE(Settle(*door));
  door->OpenOrClose();
  ASSERT_EQ(door->currentState, MovableDoor::State::CLOSING);
  bool pushed = false;
  float least = 90;
  Walk({0, 0, -1},
       [&] {
         pushed = pushed || door->currentState == MovableDoor::State::MOVING;
         least = std::fmin(least, door->CurrentAngle());
         return door->CurrentAngle() > least + 30;
       },
       3);
  EXPECT_TRUE(pushed);
  EXPECT_GT(door->CurrentAngle(), least + 30) << "pushed open again from " << least;
  EXPECT_LT(Feet().z, -11) << "into the doorway";
  EXPECT_NE(door->currentState, MovableDoor::State::CLOSED);
}

// The range's big door (door_big 0-1, x = 12 in the hall's south wall) between the chasing
// monster in the hall and the player in the bay behind it: the monster forces the door
// through the leaf beside the one its ray meets, and runs through.
TEST_F(WorldSceneTest, TheChasingMonsterForcesTheRangesBigDoorAndRunsThrough) {
  ASSERT_TRUE(LoadRange());
  std::string error;
  GameObject* rig = InstantiatePrefab("monster_rig", nullptr, error);
  ASSERT_TRUE(rig) << error;
  auto* brain = rig->GetComponent<DuzadArizevBase>();
  auto* sense = rig->GetComponent<EnemySense>();
  brain->playerTransform = player;
  sense->playerTransform = player;
  brain->canOpenDoubleDoors = true;
  rig->GetComponent<CapsuleCollider>()->SetEnabled(false);  // no kill on contact
  hub->realEnemy = brain;
  hub->realEnemySense = sense;
  PutPlayer({12, 0, -13.8f});
  rig->SetActive(false);
  rig->transform().SetPosition({12, 0, -6});
  rig->SetActive(true);
  Frames(5);
  brain->Alert();
  std::vector<MovableDoor*> leaves = scene().Find("Test Range/Placements/door_big 0-1")->GetComponentsInChildren<MovableDoor>();
  ASSERT_EQ(leaves.size(), 2u);
  bool forced = false;
  EXPECT_TRUE(RunUntil(
      [&] {
        for (MovableDoor* d : leaves) forced = forced || d->currentState == MovableDoor::State::FORCED_OPENING;
        return rig->transform().position().z < -12.1f;  // past the wall, into the bay
      },
      10))
      << "the monster stopped at z " << rig->transform().position().z;
  EXPECT_TRUE(forced);
  EXPECT_TRUE(leaves[0]->IsReasonablyOpen() || leaves[1]->IsReasonablyOpen());
}

// Ward 1's west door (door_single 1-1) is shut when the player wakes: the monster's paths
// into the ward go round by the other door or fail, and the player opens it and walks out
// into the north corridor.
TEST_F(HospitalTest, ThePlayerOpensAWardDoorAndWalksOutWhileShutDoorsKeepTheMonsterOut) {
  ASSERT_TRUE(Load());
  GameObject* west = scene().Find("Hospital/Placements/door_single 1-1/Leaf/Panel");
  GameObject* east = scene().Find("Hospital/Placements/door_single 1-2/Leaf/Panel");
  ASSERT_TRUE(west && east);
  MovableDoor* door = west->GetComponent<MovableDoor>();
  MovableDoor* other = east->GetComponent<MovableDoor>();
  const glm::vec3 corridor = Cell(6, 11), ward = Cell(6, 5);
  const auto complete = [&] {
    NavMeshPath path;
    return NavMesh::CalculatePath(corridor, ward, NavMesh::AllAreas, path) &&
           path.status == NavMeshPathStatus::PathComplete;
  };
  EXPECT_FALSE(complete()) << "both ward doors are shut";

  PutPlayer(Cell(6, 7));
  Frames(20);
  door->OpenOrClose();
  EXPECT_EQ(door->currentState, MovableDoor::State::OPENING);
  RunUntil([&] { return door->currentState == MovableDoor::State::OPEN; }, 5);
  Frames(1);
  EXPECT_TRUE(complete()) << "through the open door";
  LookAt(look->camTransform->transform().position() + glm::vec3(0, 0, -1));
  HoldAxis("Vertical", 1);
  const bool out = RunUntil([&] { return player->transform().position().z < -10.2f; }, 6);
  HoldAxis("Vertical", 0);
  EXPECT_TRUE(out) << "stopped at z " << player->transform().position().z;
  EXPECT_EQ(other->currentState, MovableDoor::State::CLOSED);
}

// Prised planks are debris: they fall and land on the floor, but however
// they come to lie in the doorway the player's body walks through them, never onto or round
// them. Here all three are wedged, tilted, across the records office's doorway.
TEST_F(HospitalTest, FallenPlanksInADoorwayDoNotStopThePlayer) {
  ASSERT_TRUE(Load());
  tension->gameObject().SetActive(false);
  monster->SetActive(false);
  GameObject* boards = scene().Find("Hospital/Placements/Records Office Boards");
  ASSERT_NE(boards, nullptr);
  const Transform& frame = boards->transform();
  const float floorY = frame.position().y;
  std::vector<Rigidbody*> loose;
  for (int n = 1; n <= 3; ++n) {
    BoardBarrier* plank = frame.Find("Plank " + std::to_string(n))->gameObject().GetComponent<BoardBarrier>();
    ASSERT_NE(plank, nullptr);
    plank->Broke();
    loose.push_back(plank->body.Get());
  }
  ASSERT_TRUE(RunUntil(
      [&] {
        for (const Rigidbody* b : loose)
          if (!b->IsSleeping()) return false;
        return true;
      },
      8))
      << "the planks never came to rest";
  for (const Rigidbody* b : loose) EXPECT_GT(b->transform().position().y, floorY) << "a plank fell through the floor";

  for (size_t k = 0; k < loose.size(); ++k) {
    Rigidbody* b = loose[k];
    b->SetKinematic(true);
    b->transform().SetPosition(frame.TransformPoint({0, 0.3f, -0.05f - 0.25f * static_cast<float>(k)}));
    b->transform().SetRotation(frame.rotation() * Rotation::Euler(0, 0, k % 2 ? 30.0f : -30.0f));
  }
  // The leaf swings out into the corridor: open it, then stand between its edge and the jamb.
  MovableDoor* leaf = frame.Find("Leaf/Panel")->gameObject().GetComponent<MovableDoor>();
  leaf->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return leaf->currentState == MovableDoor::State::OPEN; }, 5));
  PutPlayer(frame.TransformPoint({0.07f, 0, -0.7f}));
  Frames(5);
  const glm::vec3 ahead = frame.TransformDirection({0, 0, 1});
  LookAt(look->camTransform->transform().position() + ahead);
  HoldAxis("Vertical", 1);
  const bool through = RunUntil([&] { return frame.InverseTransformPoint(player->transform().position()).z > 1.0f; }, 3);
  HoldAxis("Vertical", 0);
  EXPECT_TRUE(through) << "stopped at " << frame.InverseTransformPoint(player->transform().position()).z
                       << " m from the doorway";
  EXPECT_LT(player->transform().position().y, floorY + 0.1f) << "the body climbed the planks";
}

// The level's sidecar names which key opens which door; the keys lie where the plan hides them.
TEST_F(HospitalTest, TheLockedDoorsWaitForTheKeysTheLevelNames) {
  ASSERT_TRUE(Load());
  struct Lock {
    const char* door;
    int key;
  } locks[] = {{"Stairwell Door", 1}, {"Director's Office Door", 2}, {"Corpse Room Door North", 3},
               {"Corpse Room Door South", 3}};
  for (const Lock& l : locks) {
    SCOPED_TRACE(l.door);
    GameObject* o = scene().Find(std::string("Hospital/Placements/") + l.door + "/Leaf/Panel");
    MovableDoor* door = o ? o->GetComponent<MovableDoor>() : nullptr;
    ASSERT_TRUE(door);
    EXPECT_TRUE(door->Locked());
    EXPECT_EQ(door->KeyID(), l.key);
    EXPECT_EQ(o->tag, "Door");
    door->Unlock();
    EXPECT_FALSE(door->Locked());
  }
  for (const char* exit : {"Main Entrance", "Emergency Exit"})
    EXPECT_TRUE(scene().Find(std::string("Hospital/Placements/") + exit)->GetComponent<EndDoor>()) << exit;
}

TEST_F(HospitalTest, DrawersAndLockersOpenAndClose) {
  ASSERT_TRUE(Load());
  Drawer* drawer = nullptr;
  for (Drawer* d : scene().FindObjectsOfType<Drawer>())
    if (!drawer) drawer = d;
  MovableDoor* locker = nullptr;
  for (MovableDoor* d : scene().FindObjectsOfType<MovableDoor>())
    if (!locker && d->transform().Path().find("/Locker ") != std::string::npos) locker = d;
  ASSERT_TRUE(drawer && locker);
  const float shut = drawer->transform().localPosition.z;
  drawer->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return drawer->CurrentState() == Drawer::State::OPEN; }, 3));
  EXPECT_GT(std::fabs(drawer->transform().localPosition.z - shut), 0.2f);
  drawer->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return drawer->CurrentState() == Drawer::State::CLOSED; }, 3));

  locker->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return locker->currentState == MovableDoor::State::OPEN; }, 3));
  EXPECT_TRUE(locker->IsActuallyOpen());
  locker->OpenOrClose();
  ASSERT_TRUE(RunUntil([&] { return locker->currentState == MovableDoor::State::CLOSED; }, 3));
  EXPECT_FALSE(locker->IsActuallyOpen());
}

}  // namespace
}  // namespace lurk
