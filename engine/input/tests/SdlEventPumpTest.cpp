/*
 * Feeds input through the pump the way a device would and checks the InputState that comes out.
 * Each test queues events or moves a virtual joystick, runs Frame, and then reads the state, so an
 * expectation speaks about the frame just run. The pump and the state live in the fixture and
 * carry over between the frames of one test, which lets later frames check held keys, freed finger
 * ids and a controller that was pulled out.
 */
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
    // The y flips and the scaling of finger fractions below are worked out from this size.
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
  // SDL counts y downward from the top, so 50 becomes 600 - 50 = 550, and a move of 4 down becomes
  // -4.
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
  // 0.25 * 800 = 200 across, and 600 - 0.25 * 600 = 450 up from the bottom.
  EXPECT_EQ(state.GetTouch(0).position, glm::vec2(200, 450));
  EXPECT_FALSE(state.GetMouseButton(0));

  // Comes down before the first finger lifts, so id 0 is still taken and this one gets 1.
  SDL_Event second = down;
  second.tfinger.fingerId = 5;
  Push(second);
  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  up.tfinger.x = 0.5f;
  Push(up);
  Frame();
  ASSERT_EQ(state.touchCount(), 2);
  // A lifted finger is still reported for one frame, at the place where it left: 0.5 * 800 = 400.
  EXPECT_EQ(state.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(state.GetTouch(0).position, glm::vec2(400, 450));
  EXPECT_EQ(state.GetTouch(1).fingerId, 1);
  // An empty frame lets the ended touch go before the finger comes down again.
  Frame();
  // The freed id is handed to the next finger.
  Push(down);
  Frame();
  ASSERT_EQ(state.touchCount(), 2);
  EXPECT_EQ(state.GetTouch(1).fingerId, 0);
}

}  // namespace
}  // namespace lurk

// A virtual game controller (SDL's own virtual joystick) plugged in, used and pulled out.
namespace lurk {
namespace {

TEST_F(SdlEventPumpTest, AVirtualControllerIsPluggedInDrivesTheNamedInputAndLetsGoWhenPulled) {
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  Frame();
  ASSERT_EQ(pump.controllerCount(), 1) << "opened as it was plugged in";
  // SDL finds a joystick by instance id only while it is open, so this relies on the pump having
  // opened it.
  SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);   // pushed away: forward
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 3000);    // inside the dead zone
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  // The setters only store values; the update turns them into the events that the next Poll reads.
  SDL_JoystickUpdate();
  Frame();
  EXPECT_TRUE(state.GetButtonDown("Submit"));
  EXPECT_TRUE(state.GetButtonDown("Interact")) << "the right trigger past half way";
  EXPECT_FLOAT_EQ(state.GetAxisRaw("Vertical"), 1);
  EXPECT_EQ(state.GetAxisRaw("Look X"), 0) << "the dead zone";
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  SDL_JoystickUpdate();
  Frame();
  EXPECT_FLOAT_EQ(state.GetAxisRaw("Look X"), 1);

  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  Frame();
  EXPECT_EQ(pump.controllerCount(), 0);
  EXPECT_FALSE(state.GetKey(KeyCode::PadA)) << "nothing stays pressed";
  EXPECT_EQ(state.GetAxisRaw("Vertical"), 0);
}

}  // namespace
}  // namespace lurk
