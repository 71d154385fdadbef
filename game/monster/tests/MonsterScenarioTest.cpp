/*
 * Plays whole monster encounters frame by frame on the level the fixture builds, and checks the
 * state that the brain, the death sequence, the tension cycle and the screens leave behind. Most
 * tests advance time with RunUntil, whose second argument limits the wait, so an event that never
 * comes fails the test. The components meet in shared state: the hub's player status and chase
 * flag tell a test when to look, and lives, phases and open screens tell it what happened.
 */
#include <gtest/gtest.h>

#include "game/monster/MonsterComponents.h"
#include "game/monster/tests/MonsterFixture.h"

namespace lurk {
namespace {

TEST_F(MonsterTest, PlayerInTheOpenIsFoundChasedKilledAndWakesOnTheMesh) {
  BuildLevel({3, 0, -2});
  bool chased = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Latches the flag: the chase may already be over in the frame that reports the player
        // dead, so reading it once afterwards could miss it.
        chased = chased || hub->EnemyFollowing;
        return hub->CurrentPlayerStatus == PlayerStatus::DEAD;
      },
      30));
  EXPECT_TRUE(chased);
  EXPECT_TRUE(brain->SawPlayer());
  // A level starts with four lives, as the dump test below shows, so one ordinary death leaves 4 -
  // 1 = 3.
  EXPECT_EQ(death->CurrentLifes, 3);
  EXPECT_FALSE(player->activeSelf());

  // Black after ten seconds, the counter a second later, the monster gone with it.
  ASSERT_TRUE(RunUntil([&] { return UiController::IsOpen(*counter); }, 15));
  EXPECT_EQ(counterText->text, "3");
  EXPECT_FALSE(monster->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::IDLE; }, 15));
  EXPECT_TRUE(player->activeSelf());
  // The controller rests its skin width above the ground, so that gap is taken off before the
  // point is tested against the mesh.
  EXPECT_TRUE(OnMesh(player->transform().position() - glm::vec3(0, controller->skinWidth, 0)));
  EXPECT_EQ(death->CurrentStage(), DeathAnimation::Stage::Alive);
  EXPECT_EQ(death->transform().parent(), &head->transform());
  EXPECT_FALSE(death->IsTotallyDead);
}

TEST_F(MonsterTest, HardModeEndsTheGameAtTheFirstDeath) {
  BuildLevel({3, 0, -2}, true);
  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::DEAD; }, 30));
  EXPECT_EQ(death->CurrentLifes, 0);
  ASSERT_TRUE(RunUntil([&] { return UiController::IsOpen(*gameOver); }, 15));
  EXPECT_TRUE(death->IsTotallyDead);
  EXPECT_FALSE(UiController::IsOpen(*counter));
  EXPECT_FALSE(monster->activeSelf());
  EXPECT_FALSE(tension->enabled());
  ASSERT_TRUE(RunUntil([&] { return UiController::IsOpen(*posDeath); }, 10));
  // Five more seconds give an unwanted respawn the time to show itself.
  Run(5);
  EXPECT_NE(hub->CurrentPlayerStatus, PlayerStatus::IDLE);
}

// The monster stands still (its agent off) facing the player 6 m away; a wall may stand in
// between. Only what the senses give can start a chase.
TEST_F(MonsterTest, OnlyASeenOrHeardPlayerIsFound) {
  // Rows two and three differ only in distance, 6 against 3.5, so hearing alone decides between
  // them.
  struct Case {
    const char* name;
    bool wall;
    PlayerStatus status;
    float distance;
    bool found;
  } cases[] = {
      {"silent behind a wall", true, PlayerStatus::IDLE, 6, false},
      {"walking behind a wall, out of earshot", true, PlayerStatus::WALKING, 6, false},
      {"walking behind a wall, within earshot", true, PlayerStatus::WALKING, 3.5f, true},
      {"silent in the open", false, PlayerStatus::IDLE, 6, true},
  };
  BuildLevel({0, 0, 0});
  // At z 1.75 the wall lies between the player and both monster distances, so one wall serves
  // every case.
  GameObject* wall = Box("Wall", {0, 1.5f, 1.75f}, {6, 3, 0.3f});
  Frames(1);
  agent->SetEnabled(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    monster->SetActive(false);
    wall->SetActive(c.wall);
    PlaceMonster({0, 0, c.distance});
    SetPlayerStatus(c.status);
    bool chased = false;
    // The result is ignored because running out the 3 seconds is the expected outcome for the two
    // cases that find nothing.
    RunUntil([&] { return chased = chased || hub->EnemyFollowing; }, 3);
    EXPECT_EQ(chased, c.found);
    EXPECT_EQ(brain->SawPlayer(), c.found);
  }
}

TEST_F(MonsterTest, AMonsterThePlayerLooksAtDoesNotVanish) {
  BuildLevel({0, 0, 0});
  // Equal bounds fix the delay at one second, so the 20 seconds of watching below far outlast it.
  tension->disappearDelayRange = {1, 1};
  sense->SetEnabled(false);  // it never notices the player: only the view keeps it
  ASSERT_TRUE(RunUntil([&] { return monster->activeSelf(); }, 10));
  const auto lookAtMonster = [&] { head->transform().LookAt(monster->transform().position() + glm::vec3(0, 1, 0)); };
  for (int i = 0; i < static_cast<int>(20 / DT); ++i) {
    lookAtMonster();
    Frames(1);
    ASSERT_TRUE(monster->activeSelf()) << "vanished in view after " << i << " frames";
  }
  EXPECT_TRUE(tension->WaitingToDisappear());
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Vanishing);

  ASSERT_TRUE(RunUntil(
      [&] {
        // Mirrors the monster through the head: with the head at z 0 and the monster at z 6, the
        // target is z -6. Taking the head's own height keeps the view level.
        const glm::vec3 away = 2.0f * head->transform().position() - monster->transform().position();
        head->transform().LookAt(glm::vec3(away.x, head->transform().position().y, away.z));
        return !monster->activeSelf();
      },
      20));
  EXPECT_FALSE(tension->WaitingToDisappear());
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Resting);
}

TEST_F(MonsterTest, ASecondBlowWhileDyingCostsNoSecondLife) {
  BuildLevel();
  Frames(1);
  death->KillPlayer(&monster->transform(), true);
  // No frame runs between the two blows, so the second arrives while the first death is only
  // beginning.
  death->KillPlayer(&monster->transform(), true);
  EXPECT_EQ(death->CurrentLifes, 3);
  // The monster touching the body while the player lies dead does not kill again either.
  PlaceMonster({0.2f, 0, 0.2f});
  brain->OnTriggerEnter(controller);
  EXPECT_EQ(death->CurrentLifes, 3);
  ASSERT_TRUE(RunUntil([&] { return hub->CurrentPlayerStatus == PlayerStatus::IDLE; }, 30))
      << DeathAnimation::StageName(death->CurrentStage()) << " fade " << fade->color.a;
  // Checked again after waking, since a life taken late in the death sequence would only show now.
  EXPECT_EQ(death->CurrentLifes, 3);
  EXPECT_EQ(counterText->text, "3");
}

TEST_F(MonsterTest, TheWarningStartsNoSecondCycleBesideARunningOne) {
  BuildLevel();
  Frames(1);
  // A death before the warning restarts the cycle with the long wave delay (30 s) ...
  tension->Disappear();
  // Without a running cycle the warning would have nothing to leave alone, and the checks below
  // would prove nothing.
  ASSERT_TRUE(tension->running);
  // ... and the warning, which would start one with the 1 s first delay, leaves it alone.
  tension->ShowWarning();
  // Ten seconds lie between the two delays: a cycle begun by the warning would have left its 1 s
  // delay, while the 30 s one is still waiting.
  Run(10);
  EXPECT_FALSE(monster->activeSelf());
  EXPECT_EQ(tension->CurrentPhase(), THManagerBase::Phase::Delay);
}

TEST_F(MonsterTest, TheDumpReportsLivesModeAndPhase) {
  BuildLevel({3, 0, -2});
  std::string json = "{";
  AppendMonsterState(json);
  EXPECT_EQ(json, "{\"monster\":{\"mode\":\"absent\",\"tension\":\"idle\",\"chasing\":false,\"position\":null},"
                  "\"lives\":4,\"totallyDead\":false,\"death\":\"alive\"");
  ASSERT_TRUE(RunUntil([&] { return hub->EnemyFollowing; }, 30));
  // An object that already holds a member must get a comma before the monster's part, while the
  // bare brace above must not.
  json = "{\"x\":1";
  AppendMonsterState(json);
  EXPECT_NE(json.find(",\"monster\":{\"mode\":\"chasing\",\"tension\":\"hunting\",\"chasing\":true,\"position\":["),
            std::string::npos)
      << json;
}

}  // namespace
}  // namespace lurk
