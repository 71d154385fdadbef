// Runs the real program headless, as a player's script or CI would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace lurk
