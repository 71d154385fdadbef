// The hospital walk's start recorded, then played back twice in the same process: each replay
// ends in the state the recorded run ended in (the random generator's too), so nothing a run
// leaves behind in the process (static state, caches, the generator) changes the next one.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/GameComponents.h"
#include "game/ui/tests/MenuFixture.h"

namespace lurk {
namespace {

class ReplayInProcessTest : public MenuTest {
 protected:
  // The hospital, the input fed and the run's state at the end.
  std::string RunOnce(InputTimeline timeline, int frames) {
    Restart();
    prefs->DeleteAll();
    Input::state().Reset();
    Input::state().SetScreenSize(WIDTH, HEIGHT);
    Random::Seed(Random::DEFAULT_SEED);
    input.SetTimeline(std::move(timeline));
    std::string error;
    EXPECT_TRUE(SceneManager::LoadNow("hospital", error)) << error;
    Frames(frames);
    return DumpGameState();
  }
};

TEST_F(ReplayInProcessTest, ARecordedRunPlayedTwiceInOneProcessEndsAlike) {
  InputTimeline script;
  std::string error;
  ASSERT_TRUE(InputTimeline::Load("content/input/hospital_items.txt", Input::state().bindings(), script, error)) << error;
  const int frames = 260;  // turned, a few steps, the inventory opened

  std::vector<RecordedInput> events;
  input.Record(&events);
  const std::string recorded = RunOnce(std::move(script), frames);
  input.Record(nullptr);
  ASSERT_FALSE(events.empty());
  ASSERT_NE(recorded.find("\"playerStatus\": \"IDLE\""), std::string::npos) << recorded;

  std::string replayText;
  for (const RecordedInput& e : events)
    replayText += "frame " + std::to_string(e.frame) + " " + InputTimeline::FormatEvent(e.event) + "\n";
  for (int again = 0; again < 2; ++again) {
    InputTimeline replay;
    ASSERT_TRUE(InputTimeline::Parse(replayText, "replay", Input::state().bindings(), replay, error)) << error;
    EXPECT_EQ(RunOnce(std::move(replay), frames), recorded) << "replay " << again + 1;
  }
}

}  // namespace
}  // namespace lurk
