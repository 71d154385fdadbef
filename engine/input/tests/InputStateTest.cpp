/*
 * Plays hand-made events into an InputState and checks what game code reads back: key and button
 * edges, axes, mouse movement, touches and pause. Key and TouchEvent build the events, and Frame
 * runs them through one whole frame. Every test starts with its own state, but the frames inside a
 * test build on each other: a key pressed in one stays held until a later one releases it, so
 * steps can't be reordered or dropped freely.
 */
#include "engine/input/InputState.h"

#include <gtest/gtest.h>

#include <vector>

namespace lurk {
namespace {

using Type = InputEvent::Type;

InputEvent Key(KeyCode key, bool down) {
  InputEvent e;
  e.type = down ? Type::KeyDown : Type::KeyUp;
  e.key = key;
  return e;
}

InputEvent TouchEvent(Type type, int finger, float x, float y) {
  InputEvent e;
  e.type = type;
  e.finger = finger;
  e.x = x;
  e.y = y;
  return e;
}

// BeginFrame has to come before the events and FinishEvents after them: edges and movement belong
// to a single frame, and axes advance by `dt` at its end. The results are read after this returns.
void Frame(InputState& s, const std::vector<InputEvent>& events, float dt = 0.02f) {
  s.BeginFrame();
  for (const InputEvent& e : events) s.Apply(e);
  s.FinishEvents(dt);
}

TEST(InputState, KeyEdgesLastOneFrame) {
  struct Step {
    std::vector<InputEvent> events;
    bool held, down, up;
  };
  // Down and up report changes, not the held state. A tap that starts and ends within one frame
  // therefore shows both edges although the key is not held at the end, and releasing a key that
  // is already up gives no edge.
  const std::vector<Step> steps = {
      {{Key(KeyCode::W, true)}, true, true, false},
      {{}, true, false, false},
      {{Key(KeyCode::W, true)}, true, false, false},  // a repeat is not a new press
      {{Key(KeyCode::W, false)}, false, false, true},
      {{}, false, false, false},
      {{Key(KeyCode::W, true), Key(KeyCode::W, false)}, false, true, true},  // a quick tap
      {{Key(KeyCode::W, false)}, false, false, false},
  };
  InputState s;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    Frame(s, steps[i].events);
    EXPECT_EQ(s.GetKey(KeyCode::W), steps[i].held) << "frame " << i;
    EXPECT_EQ(s.GetKeyDown(KeyCode::W), steps[i].down) << "frame " << i;
    EXPECT_EQ(s.GetKeyUp(KeyCode::W), steps[i].up) << "frame " << i;
  }
}

TEST(InputState, KeyAxisFollowsWithSensitivityAndFallsBackWithGravity) {
  InputState s;  // Horizontal: sensitivity 3, gravity 3, snap
  // 0.1 s at sensitivity 3 gives 0.3, while the raw value jumps straight to 1.
  Frame(s, {Key(KeyCode::D, true)}, 0.1f);
  EXPECT_NEAR(s.GetAxis("Horizontal"), 0.3f, 1e-5f);
  EXPECT_EQ(s.GetAxisRaw("Horizontal"), 1.0f);
  // D is still held: 0.3 + 0.5 * 3 would be 1.8, and the axis stops at 1.
  Frame(s, {}, 0.5f);
  EXPECT_EQ(s.GetAxis("Horizontal"), 1.0f);
  // Snap: the opposite key starts from zero at once.
  Frame(s, {Key(KeyCode::D, false), Key(KeyCode::A, true)}, 0.1f);
  EXPECT_NEAR(s.GetAxis("Horizontal"), -0.3f, 1e-5f);
  EXPECT_EQ(s.GetAxisRaw("Horizontal"), -1.0f);
  // Both directions held cancel out; the value falls back by gravity.
  Frame(s, {Key(KeyCode::RightArrow, true)}, 0.05f);
  EXPECT_EQ(s.GetAxisRaw("Horizontal"), 0.0f);
  // A is still down from the frame before, so the two keys sum to 0 and gravity takes over: -0.3 +
  // 3 * 0.05 = -0.15.
  EXPECT_NEAR(s.GetAxis("Horizontal"), -0.15f, 1e-5f);
  // Gravity could move the value by 3 in this second, but it must stop at zero and not swing to
  // the other side.
  Frame(s, {Key(KeyCode::A, false), Key(KeyCode::RightArrow, false)}, 1.0f);
  EXPECT_EQ(s.GetAxis("Horizontal"), 0.0f);
}

TEST(InputState, HeldAxisValueAddsToKeysAndIsClamped) {
  InputState s;
  InputEvent axis;
  axis.type = Type::Axis;
  axis.name = "Vertical";
  axis.value = 0.5f;
  Frame(s, {axis});
  EXPECT_EQ(s.GetAxisRaw("Vertical"), 0.5f);
  // An axis event sets the value directly: the smoothed reading is 0.5 after one 0.02 s frame,
  // where a key at sensitivity 3 would have reached just 0.06.
  EXPECT_EQ(s.GetAxis("Vertical"), 0.5f);
  Frame(s, {Key(KeyCode::W, true)});
  // The held 0.5 and the key's 1 add up to 1.5, which is clamped to 1.
  EXPECT_EQ(s.GetAxisRaw("Vertical"), 1.0f);
  Frame(s, {});  // still held in the following frames
  EXPECT_EQ(s.GetAxisRaw("Vertical"), 1.0f);
}

TEST(InputState, MouseAxesAreScaledMovementOfTheFrameWithYUp) {
  InputState s;
  InputEvent move;
  move.type = Type::MouseMove;
  move.x = 10;
  move.y = -4;
  // Movements within a frame add up: twice (10, -4) is (20, -8), which the default scale of 0.1
  // turns into 2 and -0.8.
  Frame(s, {move, move});
  EXPECT_NEAR(s.GetAxisRaw("Mouse X"), 2.0f, 1e-5f);
  EXPECT_NEAR(s.GetAxis("Mouse Y"), -0.8f, 1e-5f);
  EXPECT_EQ(s.mousePosition(), glm::vec2(20, -8));
  Frame(s, {});
  // Mouse axes don't hold their value; a frame without movement reads zero.
  EXPECT_EQ(s.GetAxisRaw("Mouse X"), 0.0f);
  InputEvent to;
  to.type = Type::MouseTo;
  to.x = 20;
  to.y = 42;
  Frame(s, {to});
  // An absolute position becomes a delta from the last one: (20, 42) - (20, -8) = (0, 50).
  EXPECT_EQ(s.mouseDelta(), glm::vec2(0, 50));
  EXPECT_NEAR(s.GetAxisRaw("Mouse Y"), 5.0f, 1e-5f);
}

TEST(InputState, ButtonsComeFromBoundKeysOrScriptedPresses) {
  InputState s;
  Frame(s, {Key(KeyCode::Mouse0, true)});
  EXPECT_TRUE(s.GetButtonDown("Interact"));
  EXPECT_TRUE(s.GetMouseButtonDown(0));
  EXPECT_TRUE(s.GetButton("Interact"));
  InputEvent press;
  press.type = Type::ButtonDown;
  press.name = "Run";
  Frame(s, {press});
  EXPECT_FALSE(s.GetButtonDown("Interact"));
  EXPECT_TRUE(s.GetButtonDown("Run"));
  // The scripted press is still held from the frame before, so a second one is no new edge, just
  // as with a repeated key.
  Frame(s, {press});
  EXPECT_TRUE(s.GetButton("Run"));
  EXPECT_FALSE(s.GetButtonDown("Run"));
  InputEvent release = press;
  release.type = Type::ButtonUp;
  Frame(s, {release});
  EXPECT_TRUE(s.GetButtonUp("Run"));
  EXPECT_FALSE(s.GetButton("Run"));
  // Unknown names read as not pressed or zero, so callers need no check of their own.
  EXPECT_FALSE(s.GetButton("No Such Button"));
  EXPECT_EQ(s.GetAxis("No Such Axis"), 0.0f);
}

TEST(InputState, TouchPhasesAndDeltas) {
  InputState s;
  Frame(s, {TouchEvent(Type::TouchDown, 0, 100, 200)});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
  Frame(s, {});
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
  Frame(s, {TouchEvent(Type::TouchMove, 0, 110, 200), TouchEvent(Type::TouchMove, 0, 120, 190),
            TouchEvent(Type::TouchDown, 1, 5, 5)});
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
  // The delta spans the whole frame, from (100, 200) to (120, 190), not just the last of the two
  // moves.
  EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(20, -10));
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(120, 190));
  EXPECT_EQ(s.GetTouch(1).fingerId, 1);
  // A lifted finger stays in the list for this frame so that its Ended phase can be seen. It is
  // gone in the next one, and finger 1 moves from index 0's neighbour to index 0: an index is no
  // stable identity, fingerId is.
  Frame(s, {TouchEvent(Type::TouchUp, 0, 120, 190)});
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Stationary);
  Frame(s, {});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).fingerId, 1);
  // An index past the end gives a touch with finger id -1.
  EXPECT_EQ(s.GetTouch(5).fingerId, -1);
}

TEST(InputState, EveryTouchPhaseIsSeenForAFrameEvenWhenEventsCrowdOneFrame) {
  InputState s;
  // Down, up and down again within one frame: Began, Ended, Began on three frames.
  Frame(s, {TouchEvent(Type::TouchDown, 3, 1, 1), TouchEvent(Type::TouchUp, 3, 2, 2),
            TouchEvent(Type::TouchDown, 3, 7, 7)});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
  // The first position is kept too: the lift at (2, 2) and the new touch at (7, 7) wait for the
  // frames in which their phases are shown.
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(1, 1));
  Frame(s, {});
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(2, 2));
  Frame(s, {});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(7, 7));
  // Movement or lifts of fingers that are not down change nothing.
  Frame(s, {TouchEvent(Type::TouchMove, 9, 1, 1), TouchEvent(Type::TouchUp, 8, 1, 1)});
  EXPECT_EQ(s.touchCount(), 1);
}

TEST(InputState, MouseActsAsFingerZeroOnHandheld) {
  InputState s;
  s.SetMouseActsAsTouch(true);
  InputEvent to;
  to.type = Type::MouseTo;
  to.x = 50;
  to.y = 60;
  // The position comes before the press, so the touch begins at (50, 60) and not at the pointer's
  // earlier place.
  Frame(s, {to, Key(KeyCode::Mouse0, true)});
  ASSERT_EQ(s.touchCount(), 1);
  EXPECT_EQ(s.GetTouch(0).fingerId, 0);
  EXPECT_EQ(s.GetTouch(0).position, glm::vec2(50, 60));
  InputEvent move;
  move.type = Type::MouseMove;
  move.x = 5;
  Frame(s, {move});
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(s.GetTouch(0).deltaPosition, glm::vec2(5, 0));
  Frame(s, {Key(KeyCode::Mouse0, false)});
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  Frame(s, {move});  // moving without the button is no touch
  EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, PauseCancelsTouchesAndIsReportedOnce) {
  InputState s;
  Frame(s, {TouchEvent(Type::TouchDown, 0, 1, 1)});
  InputEvent pause;
  pause.type = Type::Pause;
  Frame(s, {pause});
  EXPECT_TRUE(s.paused());
  EXPECT_TRUE(s.pauseChangedThisFrame());
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
  // A second Pause while paused is no change. The canceled touch has had its one frame and is
  // gone.
  Frame(s, {pause});
  EXPECT_FALSE(s.pauseChangedThisFrame());
  EXPECT_EQ(s.touchCount(), 0);
  InputEvent resume;
  resume.type = Type::Resume;
  Frame(s, {resume});
  EXPECT_FALSE(s.paused());
  EXPECT_TRUE(s.pauseChangedThisFrame());
}

}  // namespace
}  // namespace lurk
