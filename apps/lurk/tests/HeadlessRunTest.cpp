// Runs the real program headless, as a player's script or CI would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "engine/core/Json.h"

namespace lurk {
namespace {

namespace fs = std::filesystem;

class HeadlessRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = fs::temp_directory_path() / ("lurk-run-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(_dir);
    fs::create_directories(_dir);
  }
  void TearDown() override { fs::remove_all(_dir); }

  // Runs lurk with the arguments; returns the exit status and keeps stderr.
  int Run(const std::string& args) {
    const std::string command = std::string(LURK_PATH) + " --headless --prefs-dir " + (_dir / "prefs").string() +
                                " " + args + " 2>" + (_dir / "stderr.txt").string();
    const int status = std::system(command.c_str());
    std::ifstream in(_dir / "stderr.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    _stderr = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  JsonValue Dump(const std::string& args) {
    const fs::path file = _dir / "dump.json";
    EXPECT_EQ(Run(args + " --dump-state " + file.string()), 0) << _stderr;
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    JsonValue v;
    JsonError e;
    EXPECT_TRUE(ParseJson(ss.str(), v, e)) << e.message;
    return v;
  }

  // The --trace lines of a run: one state dump every few frames.
  std::vector<JsonValue> Trace(const std::string& args) {
    const fs::path file = _dir / "trace.jsonl";
    EXPECT_EQ(Run(args + " --trace " + file.string()), 0) << _stderr;
    std::vector<JsonValue> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      JsonValue v;
      JsonError e;
      EXPECT_TRUE(ParseJson(line, v, e)) << e.message;
      if (const JsonValue* state = v.Find("state")) lines.push_back(*state);
    }
    return lines;
  }

  fs::path _dir;
  std::string _stderr;
};

std::string MonsterMode(const JsonValue& state) { return state.Find("monster")->Find("mode")->string; }
std::string DeathStage(const JsonValue& state) { return state.Find("death")->string; }
double Lives(const JsonValue& state) { return state.Find("lives")->number; }

TEST_F(HeadlessRunTest, PlayedTimesCountsEachRunAcrossProcesses) {
  JsonValue first = Dump("--level hub_test --frames 5 --fixed-dt 0.02");
  EXPECT_EQ(first.Find("CurrentTimesPlayed")->number, 0);
  EXPECT_EQ(first.Find("TimesPlayed")->number, 1);
  JsonValue second = Dump("--level hub_test --frames 5 --fixed-dt 0.02");
  EXPECT_EQ(second.Find("CurrentTimesPlayed")->number, 1);
  EXPECT_EQ(second.Find("TimesPlayed")->number, 2);
  JsonValue preset = Dump("--level hub_test --frames 1 --fixed-dt 0.02 --pref \"Played Times=41\"");
  EXPECT_EQ(preset.Find("TimesPlayed")->number, 42);
}

TEST_F(HeadlessRunTest, BadOptionsAndBadScenesExitWithStatusTwo) {
  EXPECT_EQ(Run("--frames many"), 2);
  EXPECT_NE(_stderr.find("--frames"), std::string::npos);
  EXPECT_EQ(Run("--level no_such_level"), 2);
  EXPECT_NE(_stderr.find("no_such_level"), std::string::npos);
  const fs::path bad = _dir / "bad.json";
  std::ofstream(bad) << "{ \"objects\": [ { \"name\": \"A\",\n  \"components\": [ { \"type\": \"NoSuchThing\" } ] } ] }";
  EXPECT_EQ(Run("--scene " + bad.string()), 2);
  EXPECT_NE(_stderr.find(bad.string() + ":2:"), std::string::npos) << _stderr;
  EXPECT_NE(_stderr.find("NoSuchThing"), std::string::npos);
}

// The scripted walk of the player test range: walking, running, crouching under the low
// ceiling and climbing the ladder to the roof, through the real input path.
TEST_F(HeadlessRunTest, ScriptedWalkEndsOnTheRoof) {
  JsonValue state = Dump("--level player_range --fixed-dt 0.02 --input content/input/player_walk.txt");
  const JsonValue* position = state.Find("playerPosition");
  ASSERT_TRUE(position && position->IsArray() && position->items.size() == 3);
  EXPECT_GT(position->items[1].number, 3.9) << "up the ladder";
  EXPECT_GT(position->items[2].number, 20) << "along the range";
  EXPECT_EQ(state.Find("playerStatus")->string, "IDLE");
}

// On a handheld the floating joystick walks the player: a scripted finger through the real
// input and UI path.
TEST_F(HeadlessRunTest, TouchJoystickWalksThePlayer) {
  JsonValue state = Dump("--level player_range --device handheld --fixed-dt 0.02 --input content/input/player_touch.txt");
  const JsonValue* position = state.Find("playerPosition");
  ASSERT_TRUE(position && position->IsArray() && position->items.size() == 3);
  EXPECT_GT(position->items[2].number, 2) << "forward while the finger was held";
}

// A screenshot read back as RGB, and the mean brightness (0-255) of squares of it.
struct Screenshot {
  explicit Screenshot(const fs::path& file) { pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 3); }
  ~Screenshot() { stbi_image_free(pixels); }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;
  double Brightness(int x0, int y0, int size) const {
    double sum = 0;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x)
        for (int c = 0; c < 3; ++c) sum += pixels[(y * w + x) * 3 + c];
    return sum / (size * size * 3);
  }
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = nullptr;
};

// The showcase scene through the real renderer, offscreen: the flashlight lights the middle of
// the picture while the corners stay dark, and the hint is drawn over the bottom.
TEST_F(HeadlessRunTest, ScreenshotShowsTheLitShowcase) {
  const fs::path png = _dir / "showcase.png";
  ASSERT_EQ(Run("--level showcase --frames 20 --fixed-dt 0.05 --width 320 --height 180 --screenshot " + png.string()), 0)
      << _stderr;
  const Screenshot shot(png);
  ASSERT_NE(shot.pixels, nullptr);
  EXPECT_EQ(shot.w, 320);
  EXPECT_EQ(shot.h, 180);
  EXPECT_GT(shot.Brightness(shot.w / 2 - 10, shot.h / 2 + 10, 20), shot.Brightness(0, 0, 20) + 40);
}

// The hospital's waking view in ward 1 once the fade-in is over: the floor the ward's ceiling
// light shines on stays lit, the far corner away from it stays dark.
TEST_F(HeadlessRunTest, ScreenshotShowsTheWakingWardLitWhereItsLightFalls) {
  const fs::path png = _dir / "ward.png";
  ASSERT_EQ(Run("--level hospital --frames 100 --fixed-dt 0.02 --width 320 --height 180 --screenshot " + png.string()), 0)
      << _stderr;
  const Screenshot shot(png);
  ASSERT_NE(shot.pixels, nullptr);
  const double floor = shot.Brightness(shot.w / 2 - 10, shot.h - 25, 20), corner = shot.Brightness(shot.w - 20, 0, 20);
  EXPECT_GT(floor, 22) << "the lit floor";
  EXPECT_LT(corner, 14) << "the dark corner";
  EXPECT_GT(floor, corner + 12);
}

// The hospital as it is played, with a fixed seed: the player stays on the bed in ward 1 in
// the open; the tension cycle brings the monster, which finds, chases and kills the player;
// one life goes, and the player wakes up where the body fell, on the navigation mesh.
TEST_F(HeadlessRunTest, HospitalMonsterFindsChasesAndKillsThePlayerWhoWakesOnTheMesh) {
  const std::vector<JsonValue> trace = Trace("--level hospital --seed 1 --fixed-dt 0.02 --frames 6500 --trace-every 10");
  ASSERT_FALSE(trace.empty());
  size_t chased = 0, died = 0, woke = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    const JsonValue& s = trace[i];
    if (!chased && MonsterMode(s) == "chasing") chased = i;
    if (!died && s.Find("playerStatus")->string == "DEAD") died = i;
    if (died && !woke && DeathStage(s) == "alive") woke = i;
  }
  ASSERT_GT(chased, 0u) << "the monster never chased";
  ASSERT_GT(died, chased) << "killed after the chase began";
  ASSERT_GT(woke, died) << "woke up again";
  EXPECT_EQ(Lives(trace[died - 1]), 4);
  EXPECT_EQ(Lives(trace[died]), 3);
  bool counted = false;
  for (size_t i = died; i < woke; ++i) counted = counted || DeathStage(trace[i]) == "counting";
  EXPECT_TRUE(counted) << "the lives counter showed";
  const JsonValue& after = trace.back();
  EXPECT_EQ(Lives(after), 3);
  EXPECT_EQ(after.Find("playerStatus")->string, "IDLE");
  EXPECT_TRUE(after.Find("playerOnNavMesh")->boolean);
  EXPECT_FALSE(after.Find("totallyDead")->boolean);
}

// Hard mode: the first death ends the game with the game-over panel.
TEST_F(HeadlessRunTest, HospitalHardModeEndsAtTheFirstDeath) {
  JsonValue state = Dump("--level hospital --seed 1 --fixed-dt 0.02 --frames 6500 --pref \"Hard Mode=1\"");
  EXPECT_EQ(Lives(state), 0);
  EXPECT_TRUE(state.Find("totallyDead")->boolean);
  EXPECT_EQ(DeathStage(state), "over");
  EXPECT_EQ(MonsterMode(state), "absent");
  const JsonValue* panels = state.Find("openPanels");
  ASSERT_TRUE(panels && panels->IsArray());
  bool gameOver = false;
  for (const JsonValue& p : panels->items) gameOver = gameOver || p.string == "Game Over";
  EXPECT_TRUE(gameOver) << "the game-over panel is open";
}

}  // namespace
}  // namespace lurk
