// A game controller walks the player: SDL's virtual controller through the real input path.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "game/core/tests/VirtualController.h"
#include "game/player/tests/PlayerFixture.h"

namespace lurk {
namespace {

class PadPlayerTest : public PlayerTest {
 protected:
  PadPlayerTest() : PlayerTest(true) {}
};

TEST_F(PadPlayerTest, TheLeftStickWalksTheRightStickLooksAndBCrouches) {
  BuildLevel();
  VirtualController pad;
  Frames(5);
  ASSERT_TRUE(pad.opened()) << "the input opens a controller as it is plugged in";
  const glm::vec3 start = body->transform().position();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away from the player: forward
  Run(1);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Run(0.5f);
  EXPECT_GT(body->transform().position().z - start.z, 1.5f) << "walked forward";
  EXPECT_NEAR(body->transform().position().x, start.x, 0.05f);

  const float yaw = look->rotationX;
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  Run(0.5f);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  Run(0.2f);
  EXPECT_GT(look->rotationX - yaw, 30) << "turned right at the stick's speed";
  const float turned = look->rotationX;
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 4000);  // within the dead zone
  Run(0.5f);
  EXPECT_NEAR(look->rotationX, turned, 0.01f);

  const bool crouched = crouch->ActuallyCrouched();
  pad.Press(SDL_CONTROLLER_BUTTON_B, [&] { Frames(1); });
  Run(0.5f);
  EXPECT_NE(crouch->ActuallyCrouched(), crouched);
}


// In the player range: how far the left stick is pushed sets the walking speed past its dead
// zone, while a key walks at full speed whatever the stick does.
TEST_F(PadPlayerTest, TheStickWalksThePlayerRangeAsFastAsItIsPushed) {
  std::string error;
  ASSERT_TRUE(SceneManager::LoadNow("player_range", error)) << error;
  VirtualController pad;
  Frames(5);
  ASSERT_TRUE(pad.opened());
  ASSERT_NE(scene().Find("Range/Stairs"), nullptr) << "the range is loaded";
  body = scene().Find("Player Rig/Player");
  ASSERT_NE(body, nullptr);
  movement = body->GetComponent<PlayerMovement>();
  const float full = movement->walkSpeed;
  ASSERT_GT(full, 0);

  struct Case {
    const char* what;
    int stick;        // forward deflection, of 32767
    bool key;         // W (or S) held as well
    float fraction;   // of the walking speed
  };
  // The default dead zone is 0.2: a push of 0.6 is half way from its edge to the end.
  const Case cases[] = {
      {"pushed all the way", 32767, false, 1},
      {"pushed 0.6", 19660, false, 0.5f},
      {"within the dead zone", 5000, false, 0},
      {"a key alone", 0, true, 1},
      {"a key and a light push", 19660, true, 1},
  };
  for (int i = 0; i < 5; ++i) {
    const Case& c = cases[i];
    // Forward and back in turn, so the walk stays on the range's open floor.
    const int sign = i % 2 == 0 ? 1 : -1;
    const glm::vec3 start = body->transform().position();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -sign * c.stick);
    const std::string key = sign > 0 ? "W" : "S";
    if (c.key) Script("frame " + std::to_string(Time::frameCount() + 1) + " key down " + key);
    Run(0.8f);
    EXPECT_NEAR(glm::length(movement->LocalMove), c.fraction * full, 0.05f * full) << c.what;
    EXPECT_EQ(sign * (body->transform().position().z - start.z) > 0.1f, c.fraction > 0) << c.what;
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    if (c.key) Script("frame " + std::to_string(Time::frameCount() + 1) + " key up " + key);
    Run(0.5f);
  }
}

}  // namespace
}  // namespace lurk
