// Runs the real program headless, as a player's script or CI would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

  fs::path _dir;
  std::string _stderr;
};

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

// The showcase scene through the real renderer, offscreen: the flashlight lights the middle of
// the picture while the corners stay dark, and the hint is drawn over the bottom.
TEST_F(HeadlessRunTest, ScreenshotShowsTheLitShowcase) {
  const fs::path png = _dir / "showcase.png";
  ASSERT_EQ(Run("--level showcase --frames 20 --fixed-dt 0.05 --width 320 --height 180 --screenshot " + png.string()), 0)
      << _stderr;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  auto brightness = [&](int x0, int y0, int size) {
    double sum = 0;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x)
        for (int c = 0; c < 3; ++c) sum += pixels[(y * w + x) * 3 + c];
    return sum / (size * size * 3);
  };
  EXPECT_GT(brightness(w / 2 - 10, h / 2 + 10, 20), brightness(0, 0, 20) + 40);
  stbi_image_free(pixels);
}

}  // namespace
}  // namespace lurk
