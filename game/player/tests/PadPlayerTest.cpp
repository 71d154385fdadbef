// A game controller walks the player: SDL's virtual controller through the real input path.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lurk
