/*
 * Checks what the monster's senses report for a player at a known distance and bearing. The
 * monster is held still at the origin, so a result depends only on the player's place, status and
 * the chase flag. Each test sets the conditions first, then lets enough time pass for a fresh
 * evaluation before reading the flags. Many cases come in pairs just inside and just outside a
 * limit, so a changed range or angle shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Mathf.h"
#include "game/monster/tests/MonsterFixture.h"

namespace lurk {
namespace {

// The monster at the origin faces +z; the player is put around it and the senses evaluated
// (within 2 m they run every frame, farther away every half second while calm).
class EnemySenseTest : public MonsterTest {
 protected:
  void SetUp() override {
    BuildLevel({0, 0, 30});
    tension->gameObject().SetActive(false);
    Frames(1);
    // With agent and brain off the monster neither walks nor turns towards the player, which would
    // spoil the measured distances and angles.
    agent->SetEnabled(false);
    monster->SetActive(true);
    brain->SetEnabled(false);
    monster->transform().SetPosition({0, 0, 0});
    monster->transform().SetRotation(glm::quat(1, 0, 0, 0));
  }
  // Degrees run from straight ahead (+z) towards +x, so 90 is at the monster's side and 180 behind
  // it. The 0.6 s outlasts the half-second interval of the calm sense.
  void PutPlayer(float distance, float degrees) {
    const float r = degrees * Mathf::DEG2RAD;
    player->transform().SetPosition({distance * std::sin(r), 0, distance * std::cos(r)});
    Run(0.6f);
  }
};

TEST_F(EnemySenseTest, VisionFollowsDistanceAndCone) {
  // 19 and 21 degrees bracket the attack cone's edge, 99 and 100.5 that of the vision cone, both
  // measured to one side of the facing.
  struct Case {
    float distance, degrees;
    bool seen, front;
  } cases[] = {
      {0.4f, 180, true, true},   // too close to miss, even behind
      {5, 19, true, true},       // inside the attack cone
      {5, 21, true, false},
      {5, 99, true, false},      // the wide vision cone
      {5, 100.5f, false, false},
      {14.9f, 0, true, true},
      {15, 0, false, false},     // exactly the view distance is out of sight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " m at " << c.degrees << " degrees");
    PutPlayer(c.distance, c.degrees);
    EXPECT_EQ(sense->SeeingPlayer(), c.seen);
    EXPECT_EQ(sense->FrontOfMouth(), c.front);
  }
}

TEST_F(EnemySenseTest, HeightDoesNotCountTowardsTheViewDistance) {
  player->transform().SetPosition({0, 0, 14});
  // The step's top is at 1 + 0.1 = 1.1, the height the player is then set on.
  Box("Step", {0, 1, 14}, {2, 0.2f, 2});
  player->transform().SetPosition({0, 1.1f, 14});
  Run(0.6f);
  EXPECT_TRUE(sense->SeeingPlayer());
}

TEST_F(EnemySenseTest, WallsHideThePlayer) {
  Box("Wall", {0, 1.5f, 3}, {4, 3, 0.3f});
  PutPlayer(6, 0);
  EXPECT_FALSE(sense->SeeingPlayer());
  // At 60 degrees the player is about 5.2 m to the side and the line of sight passes well clear of
  // the wall, which ends at 2 m.
  PutPlayer(6, 60);  // round the end of the wall
  EXPECT_TRUE(sense->SeeingPlayer());
}

TEST_F(EnemySenseTest, HearingByStatusAndChase) {
  // Walking at 9.9 m is missed while calm and heard during a chase, which widens the range; 10.1 m
  // is too far even then. An idle player is silent at 1 m, while a dead one still counts as heard.
  struct Case {
    PlayerStatus status;
    bool chasing;
    float distance;
    bool heard;
  } cases[] = {
      {PlayerStatus::WALKING, false, 3.9f, true},  {PlayerStatus::RUNNING, false, 3.9f, true},
      {PlayerStatus::IDLE, false, 1, false},       {PlayerStatus::WALKING, false, 9.9f, false},
      {PlayerStatus::WALKING, true, 9.9f, true},   {PlayerStatus::DEAD, false, 3, true},
      {PlayerStatus::CLIMBING, true, 10.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.status) << " at " << c.distance << (c.chasing ? " chasing" : ""));
    SetPlayerStatus(c.status);
    // Status and chase flag go in before PutPlayer, because that call runs the frames in which the
    // sense reads them.
    hub->EnemyFollowing = c.chasing;
    PutPlayer(c.distance, 180);
    EXPECT_EQ(sense->HearingPlayer(), c.heard);
  }
}

TEST_F(EnemySenseTest, AWarningIsHeardOnceAndOnlyWhileActive) {
  SetPlayerStatus(PlayerStatus::IDLE);
  // Idle and 30 m behind, the player cannot be heard by themselves, so a heard flag can only come
  // from the warning.
  PutPlayer(30, 180);
  monster->SetActive(false);
  sense->WarnHearing();
  monster->SetActive(true);
  Run(0.6f);
  EXPECT_FALSE(sense->HearingPlayer());
  sense->WarnHearing();
  // Just over one half-second interval: the first evaluation uses the warning up, and the next
  // finds none and clears the flag.
  Run(0.55f);
  EXPECT_TRUE(sense->HearingPlayer());
  Run(0.55f);
  EXPECT_FALSE(sense->HearingPlayer());
}

TEST_F(EnemySenseTest, AnInactivePlayerClearsTheFlagsAtOnce) {
  SetPlayerStatus(PlayerStatus::WALKING);
  PutPlayer(1, 0);
  // All three flags must be up beforehand, or their clearing would prove nothing.
  ASSERT_TRUE(sense->SeeingPlayer() && sense->HearingPlayer() && sense->FrontOfMouth());
  player->SetActive(false);
  Frames(1);
  EXPECT_FALSE(sense->SeeingPlayer() || sense->HearingPlayer() || sense->FrontOfMouth());
}

}  // namespace
}  // namespace lurk
