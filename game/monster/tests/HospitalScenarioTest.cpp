// The monster in the real hospital: what it notices through the building's walls and floors,
// and the player's view holding it in place.
#include <gtest/gtest.h>

#include "game/monster/tests/HospitalFixture.h"

namespace lurk {
namespace {

// Ward 1 on the first floor and the north corridor outside it, with the ward's solid north
// wall between the two (plan row 9). The monster stands still (its agent off) facing the
// player, who stands or walks along the ward by a held axis; only what
// the monster's senses give can start a chase.
TEST_F(HospitalTest, OnlyASeenOrHeardPlayerIsFoundThroughTheWardWall) {
  const glm::vec3 corridor = Cell(3, 11);
  const glm::vec3 east(1, 0, 0);
  struct Case {
    const char* name;
    glm::vec3 monsterAt, playerAt, walk;  // walk: the direction walked, zero to stand
    bool found;
  } cases[] = {
      {"silent behind the wall, 3 m away", corridor, Cell(3, 8), {}, false},
      {"silent behind the wall, 9 m away in its view", corridor, Cell(5, 2), {}, false},
      {"walking behind the wall, out of earshot", corridor, Cell(2, 4), east, false},
      {"silent on the floor below", Cell(3, 11, 0), corridor, {}, false},
      {"walking along the wall, within earshot", corridor, Cell(1, 8), east, true},
      {"silent in the open ward, 6 m away", Cell(3, 1), Cell(3, 7), {}, true},
  };
  ASSERT_TRUE(Load());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutPlayer(c.playerAt);
    PutMonster(c.monsterAt, c.playerAt);
    agent->SetEnabled(false);
    sense->SetEnabled(false);
    Frames(50);  // the player comes to rest on the floor
    hub->EnemyFollowing = false;
    hub->CurrentPlayerStatus = PlayerStatus::IDLE;
    sense->SetEnabled(true);
    const bool walking = glm::dot(c.walk, c.walk) > 0;
    LookAt(look->camTransform->transform().position() + (walking ? c.walk : c.monsterAt - c.playerAt));
    HoldAxis("Vertical", walking ? 1 : 0);
    bool chased = false, walked = false;
    RunUntil(
        [&] {
          walked = walked || hub->CurrentPlayerStatus == PlayerStatus::WALKING;
          return chased = chased || hub->EnemyFollowing;
        },
        3);
    HoldAxis("Vertical", 0);
    EXPECT_EQ(walked, walking);
    EXPECT_EQ(chased, c.found);
    EXPECT_EQ(brain->SawPlayer(), c.found);
    EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::DEAD);
    agent->SetEnabled(true);
  }
}

// The tension cycle brings the monster; it never notices the player, so only the player's
// view keeps it from leaving once its time is up.
TEST_F(HospitalTest, AMonsterThePlayerLooksAtDoesNotVanish) {
  ASSERT_TRUE(Load());
  tension->firstTenseDelayRange = {1, 1};
  tension->appearDelayRange = {1, 1};
  tension->fastAppearDelayRange = {1, 1};
  tension->disappearDelayRange = {2, 2};
  sense->SetEnabled(false);
  tension->ShowWarning();
  ASSERT_TRUE(RunUntil([&] { return monster->activeSelf(); }, 20));
  sense->SetEnabled(false);
  const auto monsterBody = [&] { return monster->transform().position() + glm::vec3(0, 1, 0); };
  for (int i = 0; i < static_cast<int>(20 / DT); ++i) {
    LookAt(monsterBody());
    Frames(1);
    ASSERT_TRUE(monster->activeSelf()) << "vanished in view after " << i << " frames";
  }
  EXPECT_TRUE(tension->WaitingToDisappear());
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Vanishing);

  ASSERT_TRUE(RunUntil(
      [&] {
        const glm::vec3 eye = look->camTransform->transform().position();
        LookAt(2.0f * eye - monsterBody());
        return !monster->activeSelf();
      },
      20));
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Resting);
}

}  // namespace
}  // namespace lurk
