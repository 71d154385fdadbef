#include "engine/input/SdlEventPump.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace lurk {
namespace {

// Real SDL events, pushed into SDL's queue as a device would (no window needed).
class SdlEventPumpTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pump.ok());
    state.SetScreenSize(800, 600);
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  void Frame() {
    state.BeginFrame();
    pump.Poll(state);
    state.FinishEvents(0.02f);
  }

  SdlEventPump pump;
  InputState state;
};

TEST_F(SdlEventPumpTest, KeysByPositionMouseWithYUpAndQuit) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  Push(key);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 100;
  motion.motion.y = 50;
  motion.motion.xrel = 3;
  motion.motion.yrel = 4;
  Push(motion);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  click.button.x = 100;
  click.button.y = 50;
  Push(click);
  Frame();
  EXPECT_TRUE(state.GetKeyDown(KeyCode::W));
  EXPECT_EQ(state.mousePosition(), glm::vec2(100, 550));
  EXPECT_EQ(state.mouseDelta(), glm::vec2(3, -4));
  EXPECT_TRUE(state.GetMouseButtonDown(1));
  EXPECT_TRUE(state.GetButtonDown("Use"));

  key.key.repeat = 1;  // auto-repeat is not a press
  Push(key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_TRUE(state.GetKey(KeyCode::W));
  EXPECT_FALSE(state.GetKeyDown(KeyCode::W));
  EXPECT_TRUE(state.quitRequested());
}

TEST_F(SdlEventPumpTest, FingersBecomeSmallIdsInPixelsAndTheirMouseCopiesAreSkipped) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 987654321;
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.25f;
  Push(down);
  SDL_Event copy{};
  copy.type = SDL_MOUSEBUTTONDOWN;
  copy.button.which = SDL_TOUCH_MOUSEID;
  copy.button.button = SDL_BUTTON_LEFT;
  Push(copy);
  Frame();
  ASSERT_EQ(state.touchCount(), 1);
  EXPECT_EQ(state.GetTouch(0).fingerId, 0);
  EXPECT_EQ(state.GetTouch(0).position, glm::vec2(200, 450));
  EXPECT_FALSE(state.GetMouseButton(0));

  SDL_Event second = down;
  second.tfinger.fingerId = 5;
  Push(second);
  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  up.tfinger.x = 0.5f;
  Push(up);
  Frame();
  ASSERT_EQ(state.touchCount(), 2);
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(state.GetTouch(0).position, glm::vec2(400, 450));
  EXPECT_EQ(state.GetTouch(1).fingerId, 1);
  Frame();
  // The freed id is handed to the next finger.
  Push(down);
  Frame();
  ASSERT_EQ(state.touchCount(), 2);
  EXPECT_EQ(state.GetTouch(1).fingerId, 0);
}

}  // namespace
}  // namespace lurk
