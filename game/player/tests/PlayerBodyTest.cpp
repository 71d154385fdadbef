#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/player/HorrorLoader.h"
#include "game/player/PushableDoor.h"
#include "game/player/SimplePlayerMovement.h"
#include "game/player/SimpleTrigger.h"
#include "game/player/tests/PlayerFixture.h"

namespace lurk {
namespace {

TEST_F(PlayerTest, WalksAndRunsAtTheirSpeedsPerSecond) {
  struct Case {
    const char* keys;  // held from the start
    bool run;
    float speed;  // metres per second once up to speed
  };
  // Walk 2.2, run 4.4, backwards run x0.6, diagonal run x0.8; diagonal keys are normalised.
  const std::vector<Case> cases = {{"W", false, 2.2f}, {"W D", false, 2.2f}, {"W", true, 4.4f},
                                   {"S", true, 4.4f * 0.6f}, {"W D", true, 4.4f * 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + (c.run ? " running" : " walking"));
    Restart();
    BuildLevel();
    std::string script;
    for (char k : std::string(c.keys))
      if (k != ' ') script += std::string("at 0 key down ") + k + "\n";
    if (c.run) script += "at 0.1 key down LeftShift\nat 0.2 key up LeftShift\n";
    Script(script);
    Run(1.5f);
    const glm::vec3 start = Position();
    Run(1);
    EXPECT_NEAR(Planar(Position(), start), c.speed, 0.1f);
    EXPECT_EQ(Status(), c.run ? PlayerStatus::RUNNING : PlayerStatus::WALKING);
    EXPECT_NEAR(Position().y, 0, 0.1f);
  }
}

TEST_F(PlayerTest, RunMeterEmptiesThenRefillsAndTheStatusFollows) {
  BuildLevel();
  Script("at 0 key down W\nat 0.5 key down LeftShift\nat 0.6 key up LeftShift\n");
  Run(0.4f);
  EXPECT_EQ(Status(), PlayerStatus::WALKING);
  EXPECT_TRUE(runLoader->CanRun());
  Run(0.3f);
  EXPECT_EQ(Status(), PlayerStatus::RUNNING);
  EXPECT_FALSE(runLoader->CanRun());
  // A full bar lasts 140 / 12 = 11.7 s.
  Run(11.3f);
  EXPECT_TRUE(runLoader->running());
  Run(0.5f);
  EXPECT_FALSE(runLoader->running());
  EXPECT_TRUE(runLoader->reloading());
  EXPECT_EQ(Status(), PlayerStatus::WALKING);
  // ...and refills in 140 / 5.5 = 25.5 s; only the full bar lets a run start.
  Run(25);
  EXPECT_FALSE(runLoader->CanRun());
  Run(0.6f);
  EXPECT_TRUE(runLoader->CanRun());
  EXPECT_FLOAT_EQ(runLoader->height(), RunLoader::IMG_TOP);
  Script("at 0 key up W\n");
  Run(0.5f);
  EXPECT_EQ(Status(), PlayerStatus::IDLE);
}

TEST_F(PlayerTest, CrouchLowersTheBodySlowsItAndCannotRunOrStandUnderACeiling) {
  BuildLevel();
  Frames(1);
  Script("at 0 key down C\nat 0.1 key up C\nat 0.2 key down LeftShift\nat 0.3 key up LeftShift\nat 1 key down W\n");
  Run(1);
  EXPECT_EQ(crouch->CrouchStatus, Crouch::Status::DOWN);
  EXPECT_NEAR(controller->height(), 1.0f, 0.001f);
  EXPECT_TRUE(crouch->ActuallyCrouched());
  EXPECT_FALSE(runLoader->running());  // the run button is off while crouched
  Run(1.5f);
  const glm::vec3 start = Position();
  Run(1);
  EXPECT_NEAR(Planar(Position(), start), 1.1f, 0.05f);

  // Under a table top at 1.3 m the player stays down.
  const glm::vec3 here = Position();
  Box("Table", here + glm::vec3(0, 1.35f, 0), {3, 0.1f, 3});
  Script("at 0 key up W\n");
  Run(0.5f);
  crouch->ToggleCrouch();
  Run(1);
  EXPECT_EQ(crouch->CrouchStatus, Crouch::Status::DOWN);
  EXPECT_NEAR(controller->height(), 1.0f, 0.001f);
}

TEST_F(PlayerTest, RisingUnderALowBeamDucksBackDown) {
  BuildLevel();
  Frames(1);
  crouch->ToggleCrouch();
  Run(1);
  crouch->ToggleCrouch();
  Frames(3);
  ASSERT_EQ(crouch->CrouchStatus, Crouch::Status::UP);
  ASSERT_TRUE(crouch->animating());
  Box("Beam", Position() + glm::vec3(0, 1.55f, 0), {3, 0.1f, 3});
  Run(1.5f);
  EXPECT_EQ(crouch->CrouchStatus, Crouch::Status::DOWN);
  EXPECT_LT(controller->height(), 1.7f);
}

TEST_F(PlayerTest, ClimbsStairsButNotWalls) {
  BuildLevel();
  // Five steps of 0.2 m ahead up to a landing at 1.2 m; a wall to the right.
  for (int i = 0; i < 5; ++i) Box("Step", {0, 0.1f * (i + 1), 2.15f + 0.3f * i}, {2, 0.2f * (i + 1), 0.3f});
  Box("Landing", {0, 0.6f, 6.5f}, {2, 1.2f, 5});
  Box("Wall", {3, 1.5f, 0}, {0.2f, 3, 30});
  Script("at 0 key down W\n");
  Run(3.5f);
  EXPECT_NEAR(Position().y, 1.2f, 0.1f);
  Script("at 0 key up W\nat 0 key down D\n");
  const glm::vec3 before = Position();
  Run(2);
  EXPECT_LT(Position().x - before.x, 3);
}

TEST_F(PlayerTest, FallingAcceleratesWithGravity) {
  BuildLevel();
  body->transform().SetPosition({0, 10, 0});
  Frames(1);
  const float y0 = Position().y;
  Run(0.6f);
  // 1/2 x 25 x 0.6^2 = 4.5 m, and a little more with whole-frame steps.
  EXPECT_NEAR(y0 - Position().y, 4.8f, 0.3f);
}

TEST_F(PlayerTest, JoystickRespondsQuadraticallyAndReleaseIdlesAtOnce) {
  BuildLevel(true);
  Frames(1);
  struct Case {
    float pixels;
    float strength;
    float knob;
  };
  for (const Case& c : std::vector<Case>{{20, 0.25f, 20}, {40, 1, 40}, {300, 1, 100}}) {
    PointerEventData e;
    e.pointerId = 0;
    e.position = {300, 700};
    joystick->OnPointerDown(e);
    e.position = {300, 700 - c.pixels};  // up the screen: forward
    joystick->OnDrag(e);
    EXPECT_NEAR(movement->inputVector.y, c.strength, 1e-4f) << c.pixels;
    EXPECT_NEAR(movement->inputVector.x, 0, 1e-6f);
    EXPECT_NEAR(glm::length(joystick->knobPosition() - glm::vec2(300, 700)), c.knob, 1e-3f);
    joystick->OnPointerUp(e);
  }
  PointerEventData e;
  e.position = {300, 700};
  joystick->OnPointerDown(e);
  e.position = {300, 600};
  Run(0.5f);
  joystick->OnDrag(e);
  Run(0.5f);
  joystick->OnDrag(e);
  EXPECT_EQ(Status(), PlayerStatus::WALKING);
  joystick->OnPointerUp(e);
  EXPECT_EQ(Status(), PlayerStatus::IDLE);
  EXPECT_TRUE(SimplePlayerMovement::IsMoving());  // still slowing down
  EXPECT_EQ(movement->inputVector, glm::vec2(0));
  Run(1);
  EXPECT_FALSE(joystick->lerping());
  EXPECT_EQ(joystick->knobAlpha(), 0);
}

struct FakeDoor : Behaviour, PushableDoor {
  std::vector<float> pushes;
  bool downPart = false;
  void PlayerPushing(float force) override { pushes.push_back(force); }
  bool HasDownPart() const override { return downPart; }
  bool OwnsCollider(const Collider& collider) const override { return &collider.gameObject() == &gameObject(); }
};

TEST_F(PlayerTest, WalkingIntoADoorPushesItAndStandingStillDoesNot) {
  BuildLevel();
  GameObject* leaf = Box("Door Leaf", {0, 1, 1.2f}, {1, 2, 0.1f});
  leaf->tag = "Door";
  auto* door = leaf->AddComponent<FakeDoor>();
  movement->AddDoor(door, 1);
  movement->AddDoor(door, 1);  // once only
  // Another door the player touches at the same time, whose leaf is not on the ray.
  GameObject* otherLeaf = Box("Other Leaf", {3, 1, 0}, {0.1f, 2, 1});
  otherLeaf->tag = "Door";
  auto* other = otherLeaf->AddComponent<FakeDoor>();
  movement->AddDoor(other, 0);
  Frames(2);
  ASSERT_FALSE(door->pushes.empty());
  EXPECT_EQ(door->pushes.back(), 0);  // idle
  Script("at 0 key down W\n");
  Run(0.6f);
  // Walking within a metre of the leaf pushes it at the walking speed; a static leaf stops the
  // body, which then stands (idle) against it.
  EXPECT_NEAR(*std::max_element(door->pushes.begin(), door->pushes.end()), movement->doorPushForce * movement->walkSpeed, 1e-4f);
  ASSERT_FALSE(other->pushes.empty());
  EXPECT_EQ(*std::max_element(other->pushes.begin(), other->pushes.end()), 0) << "pushed through another door's leaf";
  movement->RemoveDoor(door);
  const std::size_t count = door->pushes.size();
  Frames(3);
  EXPECT_EQ(door->pushes.size(), count);
}

TEST_F(PlayerTest, TriggerVolumesFireTheirEventsAndDeathLeavesThem) {
  BuildLevel();
  GameObject* zone = Box("Zone", {0, 1, 2}, {2, 2, 1}, true);
  auto* trigger = zone->AddComponent<SimpleTrigger>();
  std::vector<std::string> log;
  trigger->enterEvent.AddListener([&] { log.push_back("enter"); });
  trigger->exitEvent.AddListener([&] { log.push_back("exit"); });
  Script("at 0 key down W\n");
  Run(1);
  Script("at 0 key up W\n");
  Run(0.5f);
  ASSERT_EQ(log, (std::vector<std::string>{"enter"}));
  EXPECT_TRUE(trigger->playerInside());
  movement->ResetSimpleTriggers();  // the dead body moves away without leaving the volume
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_FALSE(trigger->playerInside());
  trigger->SetEnabled(false);
  EXPECT_EQ(log.size(), 2u);  // nothing left to leave
}

TEST_F(PlayerTest, HorrorMeterSwitchesItselfOffOutsideTheMonsterPlayersGame) {
  BuildLevel();
  GameObject* meter = scene().CreateObject("Horror Meter");
  meter->AddComponent<HorrorLoader>();
  Frames(1);
  EXPECT_FALSE(meter->activeSelf());
}

}  // namespace
}  // namespace lurk
