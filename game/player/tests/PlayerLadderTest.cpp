#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Rigidbody.h"
#include "game/player/LadderClimb.h"
#include "game/player/LadderDownTrigger.h"
#include "game/player/StandardControls.h"
#include "game/player/YawWindow.h"
#include "game/player/tests/PlayerFixture.h"

namespace lurk {
namespace {

// A ladder at z = 3 against a roof whose top is at 4 m; the ladder faces +Z (into the roof),
// so stepping onto it from the roof means walking towards -Z, a yaw of 180 degrees.
class LadderTest : public PlayerTest {
 protected:
  GameObject* Point(const std::string& name, const glm::vec3& at) {
    GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition(at);
    return o;
  }

  void BuildLadder() {
    BuildLevel();
    rig->GetComponent<StandardControls>()->SetEnabled(true);
    Box("Roof", {0, 2, 5.8f}, {4, 4, 4.4f});
    GameObject* volume = Box("Ladder", {0, 2.2f, 3.2f}, {1.2f, 4.6f, 2}, true);
    GameObject* pivot = scene().CreateObject("Descent Pivot");
    volume->SetActive(false);  // fields first, as a scene file does
    ladder = volume->AddComponent<LadderClimb>();
    ladder->camLook = look;
    ladder->crouch = crouch;
    ladder->runButton = runLoader;
    ladder->downTransform = Point("Ladder Bottom", {0, 0.05f, 2.6f});
    ladder->upTransform = Point("Ladder Top", {0, 4.05f, 3.9f});
    ladder->upDownstairsLerpTransform = Point("Ladder Hang", {0, 3.2f, 2.6f});
    ladder->lerpToDownstairsPerlinPivot = pivot;
    ladder->lockCameraRange = 60;
    ladder->playerGoingToLadderAngle = 45;
    ladder->reachConsiderationDistance = 0.15f;
    ladder->climbSpeed = 1.5f;
    ladder->sensitivity = 0.3f;
    volume->SetActive(true);
    GameObject* top = Box("Ladder Top Trigger", {0, 4.6f, 4.3f}, {1.2f, 1.2f, 0.8f}, true);
    top->AddComponent<LadderDownTrigger>()->ladder = ladder;
  }

  void StandAt(const glm::vec3& at, float yaw) {
    controller->SetEnabled(false);
    body->transform().SetPosition(at);
    controller->SetEnabled(true);
    look->rotationX = yaw;
  }

  // At the ladder's foot facing it, W held down for `seconds`; W stays held.
  void WalkIntoTheFoot(float seconds) {
    Frames(1);
    ladder->SetPlayerOnFloor(true);
    StandAt({0, 0, 2.4f}, 0);
    Script("at 0 key down W\n");
    Run(seconds);
  }

  LadderClimb* ladder = nullptr;
};

TEST_F(LadderTest, GrabbedFromTheFootOnlyStandingAndFacingIt) {
  struct Case {
    float yaw;
    bool crouched;
    bool grabbed;
  };
  for (const Case& c : std::vector<Case>{{0, false, true}, {100, false, false}, {0, true, false}}) {
    SCOPED_TRACE(c.yaw);
    Restart();
    BuildLadder();
    Frames(1);
    ladder->SetPlayerOnFloor(true);
    StandAt({0, 0, 2.4f}, c.yaw);
    if (c.crouched) crouch->ToggleCrouch();
    Run(0.5f);
    Script("at 0 key down W\n");
    Run(0.3f);
    EXPECT_EQ(ladder->PlayerCatch, c.grabbed);
    EXPECT_EQ(movement->enabled(), !c.grabbed);
  }
}

TEST_F(LadderTest, ClimbedToTheTopAndLeftThereOrBackAtTheBottom) {
  BuildLadder();
  WalkIntoTheFoot(0.5f);
  ASSERT_TRUE(ladder->PlayerCatch);
  EXPECT_EQ(Status(), PlayerStatus::CLIMBING);
  EXPECT_TRUE(look->lockXTransform);
  EXPECT_FALSE(runLoader->CanRun());
  // Holding still keeps the player on the rungs, idle.
  Script("at 0 key up W\n");
  Run(0.1f);
  const float y = Position().y;
  Run(0.5f);
  EXPECT_EQ(Status(), PlayerStatus::IDLE);
  EXPECT_NEAR(Position().y, y, 1e-3f);
  // Down to the foot: released there.
  Script("at 0 key down S\n");
  Run(0.8f);
  Script("at 0 key up S\n");
  Frames(1);
  EXPECT_FALSE(ladder->PlayerCatch);
  EXPECT_NE(Status(), PlayerStatus::CLIMBING);
  EXPECT_TRUE(movement->enabled());
  EXPECT_NEAR(Position().y, 0, 0.1f);
  // Up to the top: released on the roof and not caught again until out of the volume.
  look->rotationX = 0;
  Script("at 0 key down W\n");
  Run(1);
  ASSERT_TRUE(ladder->PlayerCatch);
  for (int i = 0; i < 250 && ladder->PlayerCatch; ++i) Frames(1);
  EXPECT_FALSE(ladder->PlayerCatch);
  EXPECT_TRUE(ladder->playerJumpingToTheRoof());
  EXPECT_FALSE(look->lockXTransform);
  EXPECT_TRUE(runLoader->CanRun());
  EXPECT_NEAR(Position().y, 4, 0.15f);
  Run(1);
  EXPECT_FALSE(ladder->playerJumpingToTheRoof());
  EXPECT_GT(Position().z, 5);
}

TEST_F(LadderTest, AnotherBodyOnTheLadderDoesNotSpeedTheClimb) {
  BuildLadder();
  GameObject* crate = Box("Crate", {0.3f, 1, 3}, {0.3f, 0.3f, 0.3f});
  crate->AddComponent<Rigidbody>()->SetKinematic(true);
  WalkIntoTheFoot(0.3f);
  ASSERT_TRUE(ladder->PlayerCatch);
  const glm::vec3 start = Position();
  Run(1);
  EXPECT_NEAR(glm::distance(Position(), start), 1.5f, 0.05f);
}

TEST_F(LadderTest, FromTheTopOnlyWalkingTowardsItStartsTheDescent) {
  BuildLadder();
  Frames(1);
  StandAt({0, 4.3f, 4.3f}, 180);
  Run(1);  // standing still in the top trigger
  EXPECT_FALSE(ladder->PlayerCatch);
  EXPECT_EQ(Status(), PlayerStatus::IDLE);
  EXPECT_TRUE(movement->enabled());

  Script("at 0 key down W\n");
  Run(0.1f);
  Script("at 0 key up W\n");
  Run(0.1f);
  EXPECT_EQ(Status(), PlayerStatus::DOWNSTAIRS);
  EXPECT_FALSE(movement->enabled());
  Run(3);
  EXPECT_TRUE(ladder->PlayerCatch);
  EXPECT_EQ(Status(), PlayerStatus::IDLE);
  EXPECT_LT(glm::distance(Position(), glm::vec3(0, 3.2f, 2.6f)), 0.2f);
  EXPECT_NEAR(look->rotationX, ladder->cameraLookRangeCenter(), 0.2f);
  EXPECT_NEAR(ladder->cameraLookRangeCenter(), 0, 1e-3f);
}

TEST_F(LadderTest, AJoystickAtRestNeverStepsOntoALadderWhateverItsFacing) {
  BuildLadder();
  // Turned round, the ladder is stepped onto by walking towards +Z: yaw 0, where a joystick at
  // rest would point if it pointed anywhere.
  GameObject* volume = scene().Find("Ladder");
  volume->transform().SetEulerAngles({0, 180, 0});
  volume->SetActive(false);
  volume->SetActive(true);
  Frames(1);
  ASSERT_TRUE(YawWindow::Contains(ladder->wantDownStairRange(), 0));
  StandAt({0, 4.3f, 4.3f}, 0);
  Run(1);
  EXPECT_FALSE(ladder->PlayerCatch);
  EXPECT_NE(Status(), PlayerStatus::DOWNSTAIRS);
  EXPECT_TRUE(movement->enabled());
}

TEST_F(LadderTest, DyingOnTheLadderReleasesIt) {
  BuildLadder();
  WalkIntoTheFoot(0.5f);
  ASSERT_TRUE(ladder->PlayerCatch);
  ladder->NotifyPlayerDead();
  EXPECT_FALSE(ladder->PlayerCatch);
  EXPECT_TRUE(movement->enabled());
  EXPECT_FALSE(look->lockXTransform);
  EXPECT_TRUE(runLoader->CanRun());
}

}  // namespace
}  // namespace lurk
