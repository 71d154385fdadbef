/*
 * Runs InputSystem inside an Engine and checks what a component sees through the static Input
 * calls. Events come from a timeline or from InputSystem::Post, reach the shared Input state
 * during Engine::Tick, and are read by Reader in Update. As that state outlives a test, the tests
 * that tick an engine reset it before and after.
 */
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace lurk {
namespace {

// Reads input the way game components do, in Update.
struct Reader : Behaviour {
  // One entry per Update, so the index tells the tick.
  std::vector<std::string> seen;
  void Update() override {
    std::string s;
    if (Input::GetButtonDown("Run")) s += "run ";
    if (Input::GetKey(KeyCode::W)) s += "W ";
    // Four characters of the fixed six decimals: 0.5 becomes "0.50" and -0.5 becomes "-0.5".
    s += std::to_string(Input::GetAxisRaw("Horizontal")).substr(0, 4);
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) s += " touch";
    seen.push_back(s);
  }
};

TEST(InputSystem, ScriptedTimelineDrivesGameCodeAndQuits) {
  Input::state().Reset();
  Engine engine;
  InputSystem system(false);
  engine.AddSystem(&system);
  InputTimeline timeline;
  std::string error;
  ASSERT_TRUE(InputTimeline::Parse("frame 2 button down Run\n"
                                   "at 0.2 key down W\n"
                                   "frame 3 axis Horizontal -0.5\n"
                                   "frame 4 touch down 0 10 10\n"
                                   "frame 5 quit\n",
                                   "demo.txt", Input::state().bindings(), timeline, error))
      << error;
  system.SetTimeline(std::move(timeline));
  Reader* reader = engine.ActiveScene().CreateObject("Reader")->AddComponent<Reader>();
  // Steps of 0.1 s put "at 0.2" on the second tick, together with "frame 2". The quit comes on the
  // fifth, whose Update still runs and adds the last entry.
  for (int i = 0; i < 5 && !engine.quitRequested(); ++i) engine.Tick(0.1f);
  EXPECT_EQ(reader->seen, (std::vector<std::string>{"0.00", "run W 0.00", "W -0.5",
                                                    "W -0.5 touch", "W -0.5"}));
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_TRUE(system.timelineFinished());
  // The engine was given a pointer, and `system` is destroyed before `engine`, so it has to be
  // taken out first.
  engine.RemoveSystem(&system);
  Input::state().Reset();
}

// A program source (the level bot) posts during a frame; the game reads it the next frame,
// as it would a person's input, and each post is applied once.
TEST(InputSystem, PostedEventsArriveAtTheNextFrameOnce) {
  Input::state().Reset();
  Engine engine;
  InputSystem system(false);
  engine.AddSystem(&system);
  Reader* reader = engine.ActiveScene().CreateObject("Reader")->AddComponent<Reader>();
  engine.Tick(0.1f);
  InputEvent run;
  run.type = InputEvent::Type::ButtonDown;
  run.name = "Run";
  InputSystem::Post(run);
  InputEvent axis;
  axis.type = InputEvent::Type::Axis;
  axis.name = "Horizontal";
  axis.value = 0.5f;
  InputSystem::Post(axis);
  EXPECT_FALSE(Input::GetButtonDown("Run")) << "nothing changes within the frame";
  engine.Tick(0.1f);
  engine.Tick(0.1f);
  // The press shows as an edge in one frame, while the posted axis value stays until it is
  // changed.
  EXPECT_EQ(reader->seen, (std::vector<std::string>{"0.00", "run 0.50", "0.50"}));
  engine.RemoveSystem(&system);
  Input::state().Reset();
}

TEST(InputSystem, ABadTimelineFileIsRefusedAndTheOldOneKept) {
  InputSystem system(false);
  std::string error;
  EXPECT_FALSE(system.LoadTimeline("/nonexistent/timeline.txt", error));
  EXPECT_EQ(error, "/nonexistent/timeline.txt: cannot open the input timeline");
  // A system without a timeline counts as finished, and the failed load doesn't alter that.
  EXPECT_TRUE(system.timelineFinished());
}

}  // namespace
}  // namespace lurk
