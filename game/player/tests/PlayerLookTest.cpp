#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/ui/Slider.h"
#include "game/player/CameraViewAnim.h"
#include "game/player/KeyboardHelper.h"
#include "game/player/PlayerInteractor.h"
#include "game/player/SensitivitySlider.h"
#include "game/player/StandardControls.h"
#include "game/player/TouchLookField.h"
#include "game/player/YawWindow.h"
#include "game/player/tests/PlayerFixture.h"

namespace lurk {
namespace {

struct RecordingHand : Behaviour, PlayerInteractor {
  std::vector<glm::vec3> uses;
  void UpdateInteraction(const glm::vec3& direction) override { uses.push_back(direction); }
};

TEST_F(PlayerTest, YawWrapsAndStaysInItsWindowWhicheverWayItFaces) {
  BuildLevel(true);  // no keyboard controls writing the look
  Frames(1);
  struct Case {
    bool locked;
    MinMaxRange window;
    float start, turn, expected;
  };
  const std::vector<Case> cases = {
      {false, {}, 179, 3, -178},
      {true, {-30, 30}, 20, 50, 30},
      {true, {-30, 30}, -20, -50, -30},
      // A window around the back of the circle wraps through 180.
      {true, {150, -150}, 170, 30, -160},
      {true, {150, -150}, 170, 60, -150},
      {true, {150, -150}, -170, -60, 150},
  };
  look->smoothing = 0.0001f;  // one frame reaches the request
  for (const Case& c : cases) {
    look->lockXTransform = c.locked;
    look->lockXTransformRange = c.window;
    look->rotationX = c.start;
    look->lookVector = {c.turn, 0};
    Frames(1);
    look->lookVector = {0, 0};
    Frames(1);
    EXPECT_NEAR(look->rotationX, c.expected, 1e-3f) << c.start << " + " << c.turn;
    EXPECT_NEAR(Mathf::DeltaAngle(body->transform().eulerAngles().y, c.expected), 0, 1e-2f);
  }
}

TEST_F(PlayerTest, PitchStopsAtItsLimitAFrameAfterTheYaw) {
  BuildLevel(true);  // no keyboard controls writing the look
  Frames(1);
  look->smoothing = 0.0001f;
  look->rotationY = 70;
  look->lookVector = {0, 30};
  Frames(1);
  EXPECT_FLOAT_EQ(look->rotationY, look->maximumY);
  const Transform& head = look->camTransform->transform();
  EXPECT_NEAR(Mathf::DeltaAngle(head.localEulerAngles().x, -70), 0, 1e-2f);
  Frames(1);
  EXPECT_NEAR(Mathf::DeltaAngle(head.localEulerAngles().x, -look->maximumY), 0, 1e-2f);
}

// A designer may place the rig (or the body inside it) facing any way: the look must pitch
// both ways to its limits along the placed heading whatever the starting yaw.
TEST_F(PlayerTest, PitchReachesBothLimitsWhicheverWayThePlayerIsPlaced) {
  for (bool turnRig : {true, false}) {
    for (float yaw : {0.0f, 90.0f, 180.0f, -90.0f, 270.0f}) {
      SCOPED_TRACE(std::string(turnRig ? "rig " : "body ") + std::to_string(yaw));
      Restart();
      BuildLevel(true);  // no keyboard controls writing the look
      (turnRig ? rig : body)->transform().SetLocalEulerAngles(glm::vec3(0, yaw, 0));
      Frames(1);
      look->smoothing = 0.0001f;  // one frame reaches the request
      const Transform& head = look->camTransform->transform();
      const glm::vec3 heading(std::sin(glm::radians(yaw)), 0, std::cos(glm::radians(yaw)));
      struct Step {
        float turn, pitch;
      };
      for (const Step& s : {Step{-200, look->minimumY}, Step{400, look->maximumY}, Step{-30, look->maximumY - 30}}) {
        look->lookVector = {0, s.turn};
        Frames(1);
        look->lookVector = {0, 0};
        Frames(2);
        EXPECT_FLOAT_EQ(look->rotationY, s.pitch) << s.turn;
        const glm::vec3 f = head.forward();
        EXPECT_NEAR(f.y, std::sin(glm::radians(s.pitch)), 1e-3f) << s.turn;
        EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(f.x, 0, f.z)), heading), 1, 1e-3f) << s.turn;
      }
    }
  }
}

// The monster turns the player to face it: the body must face it whichever way the rig was
// placed, also once the look has written its yaw back.
TEST_F(PlayerTest, FacingTheMonsterHoldsInATurnedRig) {
  for (float yaw : {0.0f, 90.0f, 180.0f}) {
    SCOPED_TRACE(yaw);
    Restart();
    BuildLevel(true);
    rig->transform().SetLocalEulerAngles(glm::vec3(0, yaw, 0));
    Frames(1);
    const glm::vec3 enemy = Position() + glm::vec3(5, 0, 0);
    SimplePlayerMovement::LookAtEnemy(enemy);
    Frames(2);
    const glm::vec3 f = body->transform().forward();
    EXPECT_NEAR(glm::dot(glm::normalize(glm::vec3(f.x, 0, f.z)), glm::vec3(1, 0, 0)), 1, 1e-3f);
  }
}

TEST_F(PlayerTest, LookSmoothingSettlesEvenAtLowFrameRates) {
  BuildLevel();
  Frames(1);
  EXPECT_FLOAT_EQ(look->smoothing, CameraLook::DESKTOP_SMOOTHING);
  rig->GetComponent<StandardControls>()->SetEnabled(false);
  look->rotationX = 0;
  look->lookVector = {10, 0};
  Frames(1, 0.5f);  // 2 frames per second: dt / smoothing is about 17
  EXPECT_NEAR(look->rotationX, 10, 1e-3f);
  look->lookVector = {0, 0};
  Frames(5, 0.5f);
  EXPECT_NEAR(look->rotationX, 10, 1e-3f);
}

TEST_F(PlayerTest, ScriptedTurnIgnoresInputAndEndsWhenThePlayerDies) {
  BuildLevel(true);  // no keyboard controls writing the look
  Frames(1);
  look->rotationX = 170;
  look->StartRoutine(look->CustomRotateTo(-170, 0.5f, 0));
  look->lookVector = {90, 0};
  Frames(1);
  EXPECT_TRUE(look->rotationLocked());
  EXPECT_GT(std::fabs(look->rotationX), 170);  // the short way, across 180
  look->lookVector = {0, 0};
  Frames(20);
  EXPECT_FALSE(look->rotationLocked());
  EXPECT_NEAR(look->rotationX, -170, 0.1f);

  look->StartRoutine(look->CustomRotateTo(0, 0.01f, 0));
  Frames(2);
  hub->CurrentPlayerStatus = PlayerStatus::DEAD;
  Frames(2);
  EXPECT_FALSE(look->rotationLocked());
  EXPECT_GT(std::fabs(look->rotationX), 160);
}

TEST_F(PlayerTest, SensitivityIsStoredWholeWhenTheSliderIsReleased) {
  BuildLevel();
  GameObject* o = scene().CreateObject("Sensitivity");
  auto* slider = o->AddComponent<Slider>();
  slider->minValue = 1;
  slider->maxValue = 10;
  auto* sensitivity = o->AddComponent<SensitivitySlider>();
  sensitivity->slider = slider;
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 4);  // the stored default shows
  slider->SetValue(4.7f);
  sensitivity->OnPointerUp(PointerEventData{});
  EXPECT_EQ(GameSettings::Instance->TouchSensitivity(), 4);
  slider->SetValue(7.2f);
  sensitivity->OnPointerUp(PointerEventData{});
  EXPECT_EQ(GameSettings::Instance->TouchSensitivity(), 7);
}

TEST_F(PlayerTest, TouchLookTurnsByScreenShareAndATapUsesWhatIsUnderIt) {
  BuildLevel(true);
  auto* hand = scene().Find("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera/Hand")->AddComponent<RecordingHand>();
  auto* field = scene().Find("Player Rig/Touch Controls/Touch Look")->GetComponent<TouchLookField>();
  Frames(1);
  // A drag of a tenth of the longer side at sensitivity 4 asks for 0.1 x 4 x 160 = 64 degrees.
  Script("frame 3 touch down 0 1500 500\nframe 4 touch move 0 1692 500\nframe 6 touch up 0\n");
  Frames(1);
  PointerEventData e;
  e.pointerId = 0;
  e.position = {1500, 580};
  Frames(1);
  field->OnPointerDown(e);
  Frames(1);
  EXPECT_TRUE(field->Looking);
  EXPECT_NEAR(look->lookVector.x, 64, 1e-3f);
  Frames(1);
  EXPECT_NEAR(look->lookVector.x, 0, 1e-3f);
  field->OnPointerUp(e);  // 0.04 s after the touch: a tap
  EXPECT_FALSE(field->Looking);
  ASSERT_EQ(hand->uses.size(), 1u);
  EXPECT_NEAR(glm::length(hand->uses[0]), 1, 1e-3f);

  field->OnPointerDown(e);
  Run(0.3f);
  field->OnPointerUp(e);
  EXPECT_EQ(hand->uses.size(), 1u);  // a long touch only looks
}

TEST_F(PlayerTest, KeyboardInteractUsesWhatTheCameraFaces) {
  BuildLevel();
  auto* hand = scene().Find("Player Rig/Player/Crouch Pivot/Head/Bob Pivot/Shake Pivot/Camera/Hand")->AddComponent<RecordingHand>();
  Script("frame 3 mouse down 0\nframe 4 mouse up 0\n");
  Frames(5);
  ASSERT_EQ(hand->uses.size(), 1u);
  EXPECT_NEAR(glm::dot(hand->uses[0], glm::vec3(0, 0, 1)), 1, 1e-3f);
}

// Tab opens and closes the inventory, Esc backs out of it too, Esc opens and closes the
// pause panel; while a panel is open W moves nothing, and after it the player walks again.
// A level without those panels keeps its controls whatever the keys (no dead end).
TEST_F(PlayerTest, KeyboardPanelsOpenCloseAndPlayGoesOnAfter) {
  for (bool withPanels : {true, false}) {
    SCOPED_TRACE(withPanels);
    Restart();
    CanvasGroup* pause = withPanels ? Panel("Pause Menu", false) : nullptr;
    CanvasGroup* inventory = withPanels ? Panel("Inventory Menu", false) : nullptr;
    BuildLevel();
    auto tap = [&](const char* key) { Script(std::string("at 0 key down ") + key + "\nframe 0 key up " + key + "\n"); };
    auto walked = [&](float seconds) {
      const glm::vec3 from = Position();
      Script("at 0 key down W\n");
      Run(seconds);
      Script("at 0 key up W\n");
      Run(0.3f);
      return Planar(from, Position());
    };
    Frames(2);
    for (const char* key : {"Tab", "E"}) {
      tap(key);
      Run(0.3f);
      EXPECT_EQ(inventory && inventory->blocksRaycasts, withPanels) << key;
      EXPECT_EQ(touch->blocksRaycasts, !withPanels) << key;
      EXPECT_EQ(walked(0.5f) > 0.5f, !withPanels) << "W while the inventory is open, " << key;
      tap(key == std::string("Tab") ? "Tab" : "Escape");
      Run(0.3f);
      EXPECT_TRUE(touch->blocksRaycasts);
      EXPECT_FALSE(inventory && inventory->blocksRaycasts);
      EXPECT_FALSE(pause && pause->blocksRaycasts) << "Esc closed the inventory without pausing";
      EXPECT_GT(walked(0.5f), 0.5f);
    }
    tap("Escape");
    Run(0.3f);
    EXPECT_EQ(pause && pause->blocksRaycasts, withPanels);
    EXPECT_EQ(walked(0.5f) > 0.5f, !withPanels) << "W while paused";
    tap("Escape");
    Run(0.3f);
    EXPECT_TRUE(touch->blocksRaycasts);
    EXPECT_GT(walked(0.5f), 0.5f);
  }
}

TEST_F(PlayerTest, KeyboardTutorialHidesEachKeyOnceHeldAndNeverShowsOnAPhone) {
  for (bool handheld : {false, true}) {
    SCOPED_TRACE(handheld);
    Restart();
    BuildLevel(handheld);
    GameObject* panel = scene().CreateObject("Keyboard Helper");
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    std::vector<GameObject*> pictures;
    for (const char* name : {"Hot Button", "Hot Button_1", "Hot Button_2", "Hot Button_3", "Hot Button_4", "Hot Button_5"})
      pictures.push_back(scene().CreateObject(name, &panel->transform()));
    auto* helper = panel->AddComponent<KeyboardHelper>();
    helper->uiController = ui;
    Run(1.5f);
    EXPECT_EQ(group->alpha >= 1, !handheld);
    Script("at 0 key down S\nat 0 key down A\nat 0 key down D\n");
    Run(0.2f);
    EXPECT_EQ(pictures[0]->activeSelf(), handheld);
    EXPECT_TRUE(pictures[3]->activeSelf());
    Script("at 0 key down W\nat 0 key down LeftShift\nat 0 key down LeftControl\n");
    Run(0.5f);
    EXPECT_FALSE(helper->tutorialRunning());
    EXPECT_EQ(group->alpha, 0);
  }
}

TEST(CameraViewClock, ReadsHoursMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "00:00:00"}, {65.4f, "00:01:05"}, {3600, "01:00:00"}, {3725, "01:02:05"}})
    EXPECT_EQ(CameraViewAnim::FormatClock(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace lurk
