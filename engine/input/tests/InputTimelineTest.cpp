/*
 * Covers the timeline's text format and its replay. Bad lines must be refused with file, line and
 * reason; good ones must reach an InputState on the frame they are due, by time for "at" and by
 * number for "frame". MustParse turns text into a timeline and Frame plays one step of it, with
 * the test choosing frame number and time itself, so that no real clock is involved.
 */
#include "engine/input/InputTimeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/input/InputState.h"

namespace lurk {
namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so can't be used in a
// function that returns something. After a failure the caller goes on with whatever timeline is
// left.
InputTimeline MustParse(const std::string& text) {
  InputTimeline timeline;
  std::string error;
  EXPECT_TRUE(InputTimeline::Parse(text, "t.txt", InputBindings::Defaults(), timeline, error))
      << error;
  return timeline;
}

// Runs one frame of `dt` seconds at frame number `frame`.
void Frame(InputTimeline& timeline, InputState& state, std::int64_t frame, double time,
           float dt) {
  // Feed applies the due events to the state, so it has to run between the start and the end of
  // the frame.
  state.BeginFrame();
  timeline.Feed(frame, time, state);
  state.FinishEvents(dt);
}

TEST(InputTimeline, BadLinesAreRefusedWithFileLineAndReason) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Names with a space need quotes: in "axis Mouse X 2" the name ends at the space, so the message
  // speaks of 'Mouse'.
  const Case cases[] = {
      {"at 1 key down Foo", "t.txt:2: unknown key 'Foo'"},
      {"at x key down W", "t.txt:2: expected a time in seconds, got 'x'"},
      {"at -1 quit", "t.txt:2: the time must not be negative"},
      {"at nan quit", "t.txt:2: expected a time in seconds, got 'nan'"},
      {"frame 1.5 quit", "t.txt:2: expected a frame number (a whole number), got '1.5'"},
      {"frame -3 quit", "t.txt:2: a frame number must be from 0 to"},
      {"when 1 quit", "t.txt:2: a line starts with 'at TIME' or 'frame NUMBER', not 'when'"},
      {"at 1 key press W", "t.txt:2: key takes 'down' or 'up', not 'press'"},
      {"at 1 key down", "t.txt:2: missing a key name"},
      {"at 1 key down W now", "t.txt:2: unexpected 'now' at the end"},
      {"at 1 button down Jump", "t.txt:2: no button named 'Jump'"},
      {"at 1 axis Mouse X 2", "t.txt:2: no axis named 'Mouse'"},
      {"at 1 axis Horizontal inf", "t.txt:2: expected an axis value, got 'inf'"},
      {"at 1 mouse down 9", "t.txt:2: a mouse button must be from 0 to 6, got 9"},
      {"at 1 mouse fly", "t.txt:2: mouse takes 'move', 'position', 'motion', 'down', 'up' or 'wheel'"},
      {"at 1 touch down 0 100", "t.txt:2: missing y"},
      {"at 1 touch up 64", "t.txt:2: a finger id must be from 0 to 63, got 64"},
      {"at 1 text \"open", "t.txt:2: unterminated quote"},
      {"at 1 resize 0 600", "t.txt:2: a width must be from 1 to 16384, got 0"},
      {"at 1 jump", "t.txt:2: unknown event 'jump'"},
      {"at 1", "t.txt:2: missing an event"},
  };
  for (const Case& c : cases) {
    // Parse gets a timeline that already holds an event, to show that a refused text leaves it
    // alone.
    InputTimeline timeline = MustParse("at 0 key down W");
    std::string error;
    const std::string text = std::string("# header\n") + c.line + "\nat 9 quit\n";
    EXPECT_FALSE(
        InputTimeline::Parse(text, "t.txt", InputBindings::Defaults(), timeline, error))
        << c.line;
    // Compares just the beginning, so a case may leave out the tail of a message, such as the
    // upper limit for frame numbers.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << " -> " << error;
    // The earlier timeline is kept whole.
    ASSERT_EQ(timeline.events().size(), 1u) << c.line;
    EXPECT_EQ(timeline.events()[0].event.key, KeyCode::W);
  }
}

TEST(InputTimeline, ReplaysKeysAxesAndButtonsOnTheFramesTheyAreDue) {
  // The lines are not in order of time, and "at" and "frame" are mixed: each event has to come
  // when it is due, not where it stands in the text.
  InputTimeline timeline = MustParse(
      "# walk forward, look, run\n"
      "at 0.1 key down W   # a comment after an event\n"
      "frame 6 key up W\n"
      "at 0.06 axis \"Mouse X\" 2\n"
      "at 0.08 axis \"Mouse X\" 0\n"
      "at 0.04 button down Run\n"
      "at 0.04 button up Run\n"
      "\n"
      "at 0.1 mouse move 10 -4\n");
  InputState state;
  const float dt = 0.02f;
  double time = 0;
  for (std::int64_t frame = 1; frame <= 7; ++frame) {
    time += dt;
    Frame(timeline, state, frame, time, dt);
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(state.GetButtonDown("Run"), frame == 2);
    // Down and up are both due at 0.04 s, so the whole press falls into frame 2 and both edges
    // show there.
    EXPECT_EQ(state.GetButtonUp("Run"), frame == 2);
    // Frame 3 reads the scripted 2 and frame 4 the scripted 0. Frame 5 reads the mouse move
    // instead: 10 pixels times the default scale of 0.1 is 1.
    EXPECT_EQ(state.GetAxisRaw("Mouse X"), frame == 3 ? 2.0f : frame == 5 ? 1.0f : 0.0f);
    // 0.1 s is reached on frame 5 although five steps of 0.02f sum to slightly less.
    EXPECT_EQ(state.GetKeyDown(KeyCode::W), frame == 5);
    EXPECT_EQ(state.GetKey(KeyCode::W), frame == 5);
    EXPECT_EQ(state.GetKeyUp(KeyCode::W), frame == 6);
  }
  // The scripted "Mouse X" values change the axis but not the pointer; its position comes from the
  // mouse move alone.
  EXPECT_EQ(state.mousePosition(), glm::vec2(10, -4));
  EXPECT_TRUE(timeline.finished());
}

TEST(InputTimeline, ReplaysTouchesWithPositionsAndLiftInPlace) {
  InputTimeline timeline = MustParse(
      "at 4 touch down 0 100 200\n"
      "at 4.2 touch move 0 120 200\n"
      "at 4.2 touch down 1 600 300\n"
      "at 4.5 touch up 0\n"
      "at 4.5 touch cancel 1 610 300\n");
  InputState state;
  struct Expect {
    double time;
    int count;
    TouchPhase phase0;
    glm::vec2 position0;
    glm::vec2 delta0;
  };
  // The touch up at 4.5 names no position, so finger 0 ends where it last was, at (120, 200). Both
  // fingers still count in that frame, one ended and one canceled, and are gone at 4.6. Rows with
  // count 0 have filler in the other fields.
  const Expect steps[] = {
      {3.9, 0, TouchPhase::Began, {0, 0}, {0, 0}},
      {4.0, 1, TouchPhase::Began, {100, 200}, {0, 0}},
      {4.1, 1, TouchPhase::Stationary, {100, 200}, {0, 0}},
      {4.2, 2, TouchPhase::Moved, {120, 200}, {20, 0}},
      {4.5, 2, TouchPhase::Ended, {120, 200}, {0, 0}},
      {4.6, 0, TouchPhase::Began, {0, 0}, {0, 0}},
  };
  std::int64_t frame = 0;
  for (const Expect& step : steps) {
    // The script has "at" lines alone, so the frame number just has to count up while the time may
    // jump, as from 4.2 to 4.5.
    Frame(timeline, state, ++frame, step.time, 0.1f);
    SCOPED_TRACE("time " + std::to_string(step.time));
    ASSERT_EQ(state.touchCount(), step.count);
    // With no touch down there is nothing to compare.
    if (step.count == 0) continue;
    EXPECT_EQ(state.GetTouch(0).fingerId, 0);
    EXPECT_EQ(state.GetTouch(0).phase, step.phase0);
    EXPECT_EQ(state.GetTouch(0).position, step.position0);
    EXPECT_EQ(state.GetTouch(0).deltaPosition, step.delta0);
  }
}

TEST(InputTimeline, LoadsAFileAndReportsAMissingOne) {
  const std::string path = testing::TempDir() + "/input_timeline_test.txt";
  {
    // The inner block closes the stream, which writes the text out before Load opens the file.
    std::ofstream out(path);
    out << "at 0 key down Space\nat 5 quit\n";
  }
  InputTimeline timeline;
  std::string error;
  ASSERT_TRUE(InputTimeline::Load(path, InputBindings::Defaults(), timeline, error)) << error;
  EXPECT_EQ(timeline.events().size(), 2u);
  // Events remember the line they came from, counted from 1.
  EXPECT_EQ(timeline.events()[1].line, 2);
  std::remove(path.c_str());
  // The file has just been removed, so the same path now fails. The message must name it, and the
  // two events loaded before must survive.
  EXPECT_FALSE(InputTimeline::Load(path, InputBindings::Defaults(), timeline, error));
  EXPECT_NE(error.find(path), std::string::npos);
  EXPECT_EQ(timeline.events().size(), 2u);
}

}  // namespace
}  // namespace lurk
