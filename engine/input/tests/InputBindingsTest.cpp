/*
 * Checks InputBindings::Parse from both sides. A good file is parsed and then driven through an
 * InputState, so the names, keys and numbers are proven by what the state reports. Bad files must
 * give an error with its place and leave the caller's bindings as they were.
 */
#include "engine/input/InputBindings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/InputState.h"

namespace lurk {
namespace {

TEST(InputBindings, ABindingFileDrivesTheNamedAxesAndButtons) {
  InputBindings bindings;
  std::string error;
  ASSERT_TRUE(InputBindings::Parse(R"({
    "axes": [ { "name": "Lean", "positive": ["E"], "negative": ["Q"], "sensitivity": 10,
                "gravity": 5, "snap": false },
              { "name": "Look", "source": "MouseY", "scale": 0.5 } ],
    "buttons": [ { "name": "Jump", "keys": ["Space", "Mouse2"] } ] })",
                                   "bindings.json", bindings, error))
      << error;
  InputState state(bindings);
  InputEvent e;
  e.type = InputEvent::Type::KeyDown;
  // A mouse button is a KeyCode like any other, so it can stand in a button's "keys" list.
  e.key = KeyCode::Mouse2;
  state.BeginFrame();
  state.Apply(e);
  e.key = KeyCode::E;
  state.Apply(e);
  InputEvent move;
  move.type = InputEvent::Type::MouseMove;
  move.y = 4;
  state.Apply(move);
  state.FinishEvents(0.05f);
  EXPECT_TRUE(state.GetButtonDown("Jump"));
  // E moves the axis by sensitivity times frame time: 10 * 0.05 = 0.5.
  EXPECT_NEAR(state.GetAxis("Lean"), 0.5f, 1e-5f);
  // The frame's mouse movement times the scale: 4 * 0.5 = 2.
  EXPECT_EQ(state.GetAxis("Look"), 2.0f);
  EXPECT_FALSE(state.GetButton("Run"));  // only what the file binds
}

TEST(InputBindings, BadFilesAreRefusedWithPlaceAndReasonAndChangeNothing) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Places are file:line:column, counted from 1. In the second case column 13 is the opening brace
  // of the axis that lacks a name.
  const Case cases[] = {
      {R"({ "axes": [ { "name": "A", "positive": ["Shift"] } ] })",
       "b.json:1:41: expected a key name such as \"W\" or \"LeftShift\""},
      {R"({ "axes": [ { "positive": ["W"] } ] })", "b.json:1:13: missing \"name\""},
      {R"({ "axes": [ { "name": "A", "source": "Joystick" } ] })",
       "b.json:1:38: expected \"Keys\", \"MouseX\", \"MouseY\", \"MouseWheel\" or \"Pad\""},
      {R"({ "axes": [ { "name": "A", "gravity": -1 } ] })",
       "b.json:1:39: expected a number of at least 0"},
      {R"({ "buttons": [ { "name": "B" }, { "name": "B" } ] })",
       "b.json:1:33: button \"B\" is bound twice"},
      {R"({ "buttons": [ { "name": "B", "key": ["W"] } ] })", "b.json:1:38: unknown key \"key\""},
      {R"({ "axes": 3 })", "b.json:1:11: expected an array of axes"},
      {R"({ "axes": [ )", "b.json:1:"},
  };
  for (const Case& c : cases) {
    InputBindings bindings = InputBindings::Defaults();
    std::string error;
    EXPECT_FALSE(InputBindings::Parse(c.text, "b.json", bindings, error)) << c.text;
    // rfind with position 0 is a starts-with test, so a case may give just the beginning of the
    // message, as the cut-off file does.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    EXPECT_EQ(bindings.axes.size(), InputBindings::Defaults().axes.size());
  }
}

}  // namespace
}  // namespace lurk
