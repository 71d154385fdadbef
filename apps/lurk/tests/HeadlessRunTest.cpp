// Runs the real program headless, as a player's script or CI would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cmath>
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
  int Run(const std::string& args) { return RunOnly("--headless --prefs-dir " + (_dir / "prefs").string() + " " + args); }
  // The same with no options added.
  int RunOnly(const std::string& args) {
    const std::string command = std::string(LURK_PATH) + " " + args + " 2>" + (_dir / "stderr.txt").string();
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

  // An input timeline written into the test's folder.
  std::string Timeline(const std::string& name, const std::string& text) {
    const fs::path file = _dir / name;
    std::ofstream(file) << text;
    return file.string();
  }

  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  fs::path _dir;
  std::string _stderr;
};

std::string MonsterMode(const JsonValue& state) { return state.Find("monster")->Find("mode")->string; }
bool PanelOpen(const JsonValue& state, const std::string& panel) {
  for (const JsonValue& p : state.Find("openPanels")->items)
    if (p.string == panel) return true;
  return false;
}
// The trace line at a time of play, for runs at --fixed-dt 0.02 with --trace-every 10.
// Ward 1's door open, and the stairwell door unlocked and open.
void ExpectWardAndStairwellOpen(const JsonValue& state) {
  std::string ward, stairwell;
  bool stairwellLocked = true;
  for (const JsonValue& door : state.Find("doors")->items) {
    const std::string& name = door.Find("name")->string;
    if (name == "door_single 1-1/Leaf/Panel") ward = door.Find("state")->string;
    if (name == "Stairwell Door/Leaf/Panel") {
      stairwell = door.Find("state")->string;
      stairwellLocked = door.Find("locked")->boolean;
    }
  }
  EXPECT_EQ(ward, "OPEN");
  EXPECT_EQ(stairwell, "OPEN");
  EXPECT_FALSE(stairwellLocked);
}

const JsonValue& At(const std::vector<JsonValue>& trace, float seconds) {
  return trace.at(static_cast<size_t>(seconds / 0.2f + 0.5f));
}
// How far the player went over the ground between two trace lines.
double Walked(const JsonValue& from, const JsonValue& to) {
  const JsonValue& a = *from.Find("playerPosition");
  const JsonValue& b = *to.Find("playerPosition");
  return std::hypot(b.items[0].number - a.items[0].number, b.items[2].number - a.items[2].number);
}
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

TEST_F(HeadlessRunTest, BadOptionsBadScenesAndBadTimelinesExitWithStatusTwo) {
  const fs::path bad = _dir / "bad.json";
  std::ofstream(bad) << "{ \"objects\": [ { \"name\": \"A\",\n  \"components\": [ { \"type\": \"NoSuchThing\" } ] } ] }";
  const fs::path empty = _dir / "empty.txt";
  std::ofstream{empty};
  const fs::path comments = _dir / "comments.txt";
  std::ofstream(comments) << "# nothing but a comment\n\n";
  const fs::path badLine = _dir / "bad_line.txt";
  std::ofstream(badLine) << "at 1 key down W\nat 2 jump\n";
  const fs::path folder = _dir / "timelines";
  fs::create_directories(folder);
  struct Case {
    std::string args;
    std::vector<std::string> messages;  // each must appear in the one error line
  };
  const Case cases[] = {
      {"--frames many", {"--frames"}},
      {"--level no_such_level", {"no_such_level"}},
      {"--scene " + bad.string(), {bad.string() + ":2:", "NoSuchThing"}},
      {"--level hub_test --frames 1 --input " + _dir.string() + "/missing.txt", {"missing.txt"}},
      {"--level hub_test --frames 1 --input " + badLine.string(), {badLine.string() + ":2:", "jump"}},
      {"--level hub_test --frames 1 --input " + empty.string(), {empty.string() + ": holds no input events"}},
      {"--level hub_test --frames 1 --input " + comments.string(), {comments.string() + ": holds no input events"}},
      {"--level hub_test --frames 1 --input " + folder.string(), {folder.string() + ": is a folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), 2);
    for (const std::string& message : c.messages) EXPECT_NE(_stderr.find(message), std::string::npos) << _stderr;
    EXPECT_EQ(std::count(_stderr.begin(), _stderr.end(), '\n'), 1) << "one line: " << _stderr;
  }
}

// A run without --frames ends cleanly on SIGTERM and SIGINT, whether it has no window at all
// or a window the offscreen video driver keeps: exit status 0, the dump and the preferences
// written.
TEST_F(HeadlessRunTest, StopSignalsEndARunCleanlyInEveryVideoMode) {
  struct Case {
    const char* mode;
    std::string options;
    int signal;
  };
  const Case cases[] = {
      {"headless", "--headless", SIGTERM},
      {"headless", "--headless", SIGINT},
      {"offscreen window", "", SIGTERM},
      {"offscreen window", "", SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + ", signal " + std::to_string(c.signal));
    const fs::path prefs = _dir / "prefs";
    const fs::path dump = _dir / "dump.json";
    fs::remove_all(prefs);
    fs::remove(dump);
    const std::string command = "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                                std::string(LURK_PATH) + " " + c.options + " --level hub_test --prefs-dir " +
                                prefs.string() + " --dump-state " + dump.string() + " 2>/dev/null";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The level has started once it has counted the run in the preferences.
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    while (!fs::exists(prefs / "prefs.json") && Clock::now() - started < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(prefs / "prefs.json")) << "the level never started";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(pid, c.signal);
    int status = 0;
    const auto signalled = Clock::now();
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() - signalled > std::chrono::seconds(5)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "still running 5 s after the signal";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::ifstream in(dump);
    std::stringstream text;
    text << in.rdbuf();
    JsonValue state;
    JsonError error;
    EXPECT_TRUE(ParseJson(text.str(), state, error)) << "the dump: " << error.message;
    EXPECT_EQ(state.IsObject() && state.Find("TimesPlayed") ? state.Find("TimesPlayed")->number : -1, 1);
  }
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

// A first walk through the hospital by the real input path (content/input/hospital_items.txt):
// the flashlight taken with a click and switched on with "Use", the inventory opened and closed
// with Tab, the ward's door opened, the stairwell key taken, the locked stairwell door unlocked
// and opened with it, and a battery that refills the light.
TEST_F(HeadlessRunTest, ScriptedHospitalWalkTakesTheItemsAndUnlocksTheStairwell) {
  // A first run (the menu counts it before the level starts): the items lie at their easy places.
  JsonValue state = Dump("--level hospital --pref 'Played Times=1' --frames 2480 --fixed-dt 0.02 --input content/input/hospital_items.txt");
  const JsonValue* items = state.Find("items");
  ASSERT_TRUE(items && items->IsObject());
  EXPECT_EQ(items->Find("held")->string, "flashlight");
  const JsonValue* flashlight = items->Find("flashlight");
  ASSERT_TRUE(flashlight && flashlight->IsObject());
  EXPECT_TRUE(flashlight->Find("on")->boolean);
  EXPECT_GT(flashlight->Find("charge")->number, 0.9) << "the battery refilled it";
  const JsonValue* keys = items->Find("keys");
  ASSERT_TRUE(keys && keys->items.size() == 1);
  EXPECT_EQ(keys->items[0].number, 1);
  EXPECT_EQ(items->Find("usefulKeys")->number, 0) << "the key was used on its door";
  const JsonValue* inventory = items->Find("inventory");
  ASSERT_TRUE(inventory && inventory->items.size() == 1);
  EXPECT_EQ(inventory->items[0].string, "Flashlight");
  for (const JsonValue& panel : state.Find("openPanels")->items) EXPECT_NE(panel.string, "Inventory Menu");
  ExpectWardAndStairwellOpen(state);
}

// An escape from the tunnels by a person's input through the real input path (content/input/tunnels_escape.txt):
// the lighter, the lever, both keys and their doors, the saw through the bars, the valve, the
// elevator up and down, the telephone's call, the oil, the end door, and the train boarded once
// it has stopped, which plays the cut-scene and wins.
TEST_F(HeadlessRunTest, ThePersonsTunnelsEscapeReplaysToTheWinOnTheTrain) {
  JsonValue state = Dump("--level tunnels --no-monster --pref 'Played Times=1' --frames 12000 --fixed-dt 0.02 "
                         "--input content/input/tunnels_escape.txt");
  EXPECT_TRUE(state.Find("PlayerAlreadyWon")->boolean);
  bool winShown = false;
  for (const JsonValue& panel : state.Find("openPanels")->items) winShown = winShown || panel.string == "Win Canvas";
  EXPECT_TRUE(winShown);
  const JsonValue* items = state.Find("items");
  ASSERT_TRUE(items && items->IsObject());
  const JsonValue* keys = items->Find("keys");
  ASSERT_TRUE(keys && keys->items.size() == 2);
  EXPECT_EQ(items->Find("usefulKeys")->number, 0) << "both keys were used on their doors";
  const JsonValue* inventory = items->Find("inventory");
  ASSERT_TRUE(inventory && inventory->items.size() == 1) << "the saw, the valve and the oil were used up";
  EXPECT_EQ(inventory->items[0].string, "Lighter");
  const JsonValue* lighter = items->Find("lighter");
  ASSERT_TRUE(lighter && lighter->IsObject());
  EXPECT_EQ(lighter->Find("interactions")->number, 9) << "the lighter, two keys, saw, valve, oil, telephone, fitting, oiling";
  for (const JsonValue& door : state.Find("doors")->items) EXPECT_FALSE(door.Find("locked")->boolean) << door.Find("name")->string;
}

// The tunnels' bot plays through the player's own input with the monster hunting it: the
// lighter, the keys and doors, the saw, the valve, the elevator both ways, the telephone, the
// oil, the end door and the train, taking each item once it has seen it. A run is the same for
// its seed and step.
TEST_F(HeadlessRunTest, TheTunnelsBotEscapesOnTheTrainWithTheMonsterAbout) {
  for (const char* seed : {"43", "48"}) {
    JsonValue state = Dump(std::string("--level tunnels --pref 'Played Times=1' --fixed-dt 0.05 --frames 4900 --autoplay --seed ") + seed);
    const JsonValue* bot = state.Find("bot");
    ASSERT_TRUE(bot && bot->IsObject()) << seed;
    EXPECT_TRUE(bot->Find("won")->boolean) << "seed " << seed << " ended at " << bot->Find("doing")->string;
  }
}

// The farm's bot plays through the player's own input: it reads the note pad for the key's place
// (seed 2 on the well's rim, seed 5 under the armchair), takes the three cans (the shed's behind
// the door the key opens, the barn's behind the padlock it turns to the digits read off the
// boards), pours each at the car and drives away.
TEST_F(HeadlessRunTest, TheFarmBotFillsTheCarAndDrivesAway) {
  for (const char* seed : {"2", "5"}) {
    JsonValue state = Dump(std::string("--level farm --pref 'Played Times=1' --fixed-dt 0.05 --frames 6000 --autoplay --no-monster --seed ") + seed);
    const JsonValue* bot = state.Find("bot");
    ASSERT_TRUE(bot && bot->IsObject()) << seed;
    EXPECT_TRUE(bot->Find("won")->boolean) << "seed " << seed << " ended at " << bot->Find("doing")->string;
    EXPECT_EQ(state.Find("farm")->Find("fuel")->number, 3) << seed;
  }
}

// With the monster about the farm's bot keeps to the farmhouse or the shed while it notices the
// monster and runs for them, its can put down, when chased; it still drives away. One seed a run:
// ctest gives each seed its own entry (lurk_farm_bot.seed_N sets LURK_FARM_BOT_SEED and the frames).
TEST_F(HeadlessRunTest, TheFarmBotDrivesAwayWithTheMonsterAbout) {
  const char* seed = std::getenv("LURK_FARM_BOT_SEED");
  const char* frames = std::getenv("LURK_FARM_BOT_FRAMES");
  if (!seed || !frames) GTEST_SKIP() << "run by ctest, one entry a seed";
  JsonValue state = Dump(std::string("--level farm --pref 'Played Times=1' --fixed-dt 0.05 --autoplay --seed ") + seed +
                         " --frames " + frames);
  const JsonValue* bot = state.Find("bot");
  ASSERT_TRUE(bot && bot->IsObject());
  EXPECT_TRUE(bot->Find("won")->boolean) << "ended at " << bot->Find("doing")->string;
  EXPECT_EQ(state.Find("farm")->Find("fuel")->number, 3);
  EXPECT_GT(state.Find("farm")->Find("thunders")->number, 0);
}

// The level bot plays the hospital through the player's own input, without its monster and with
// it: it leaves ward 1 by its door, searches the first floor (the flashlight, a battery, the
// crowbar, the stairwell key), and unlocks and opens the stairwell door with the key. A run is the
// same for its seed and step, so a changed result here is a changed game or level.
TEST_F(HeadlessRunTest, TheLevelBotFindsTheStairwellKeyAndOpensTheStairwellDoor) {
  for (const char* run : {"--seed 1 --no-monster --frames 4600", "--seed 2 --frames 7300"}) {
    SCOPED_TRACE(run);
    JsonValue state = Dump(std::string("--level hospital --pref 'Played Times=1' --fixed-dt 0.05 --autoplay ") + run);
    const JsonValue* bot = state.Find("bot");
    ASSERT_TRUE(bot && bot->IsObject());
    EXPECT_FALSE(bot->Find("won")->boolean);
    EXPECT_EQ(bot->Find("route")->string, "any");
    EXPECT_GT(bot->Find("livesLeft")->number, 0);
    // A spot it was held at once cut every way from where it stood, and it ended here.
    EXPECT_NE(bot->Find("doing")->string, "nowhere left to go");
    std::vector<std::string> taken;
    for (const JsonValue& item : bot->Find("taken")->items) taken.push_back(item.string);
    for (const char* wanted : {"Flashlight", "Battery", "Key", "Crow Bar"})
      EXPECT_NE(std::find(taken.begin(), taken.end(), wanted), taken.end()) << wanted;
    const JsonValue* keys = state.Find("items")->Find("keys");
    ASSERT_TRUE(keys && keys->IsArray());
    EXPECT_TRUE(std::any_of(keys->items.begin(), keys->items.end(), [](const JsonValue& k) { return k.number == 1; }))
        << "the stairwell key";
    ExpectWardAndStairwellOpen(state);
  }
}

// On a handheld a tap on the inventory button (top right, left of the options button) opens
// the inventory in place of the touch controls, and a tap on its close control closes it.
TEST_F(HeadlessRunTest, TheHospitalInventoryAnswersTapsOnAHandheld) {
  const std::string taps = "at 2 touch down 0 825 487\nat 2.1 touch up 0\n";
  const std::string args = "--level hospital --device handheld --width 960 --height 540 --fixed-dt 0.02 --input ";
  JsonValue opened = Dump(args + Timeline("inventory_open.txt", taps) + " --frames 150");
  EXPECT_TRUE(PanelOpen(opened, "Inventory Menu"));
  EXPECT_FALSE(PanelOpen(opened, "Touch Controls"));
  JsonValue closed = Dump(args + Timeline("inventory_close.txt", taps + "at 3 touch down 1 817 364\nat 3.1 touch up 1\n") +
                          " --frames 200");
  EXPECT_FALSE(PanelOpen(closed, "Inventory Menu"));
  EXPECT_TRUE(PanelOpen(closed, "Touch Controls"));
}

// A first launch as a player clicks through it: the first-launch screen, the play menu, the
// hospital's start, the loading bar and the touch that lets the level in.
TEST_F(HeadlessRunTest, AFirstLaunchClicksThroughTheMenuIntoTheHospital) {
  JsonValue state = Dump("--fixed-dt 0.02 --input content/input/menu_to_hospital.txt");
  EXPECT_EQ(state.Find("playerStatus")->string, "IDLE") << _stderr;
  EXPECT_EQ(state.Find("CurrentTimesPlayed")->number, 1) << "the first-launch tap counts";
  EXPECT_EQ(state.Find("TimesPlayed")->number, 2);
  EXPECT_TRUE(state.Find("serverStatus")->IsNull()) << "the menu is gone";
}

// A recorded run played back, twice and each time in a new process, ends in the recorded state
// (the random generator's too) and draws the same last frame, byte for byte; a replay of
// another build or a damaged one is refused.
TEST_F(HeadlessRunTest, RecordedTimelinesReplayFrameForFrame) {
  const std::string runs[] = {
      "--level hospital --frames 300 --fixed-dt 0.02 --input content/input/hospital_items.txt",
      "--fixed-dt 0.02 --input content/input/menu_to_hospital.txt",
      "--level tunnels --no-monster --pref 'Played Times=1' --frames 12000 --fixed-dt 0.02 "
      "--input content/input/tunnels_escape.txt",
  };
  for (const std::string& run : runs) {
    SCOPED_TRACE(run);
    const fs::path replay = _dir / "run.replay";
    ASSERT_EQ(Run(run + " --record " + replay.string() + " --dump-state " + (_dir / "recorded.json").string() +
                  " --screenshot " + (_dir / "recorded.png").string()),
              0)
        << _stderr;
    const std::string recordedState = Contents(_dir / "recorded.json");
    const std::string recordedFrame = Contents(_dir / "recorded.png");
    ASSERT_FALSE(recordedFrame.empty());
    for (int again = 0; again < 2; ++again) {
      fs::remove(_dir / "replayed.json");
      fs::remove(_dir / "replayed.png");
      ASSERT_EQ(RunOnly("--headless --replay " + replay.string() + " --dump-state " + (_dir / "replayed.json").string() +
                        " --screenshot " + (_dir / "replayed.png").string()),
                0)
          << _stderr;
      EXPECT_EQ(Contents(_dir / "replayed.json"), recordedState);
      EXPECT_TRUE(Contents(_dir / "replayed.png") == recordedFrame) << "the last frames differ";
    }
  }

  const std::string good = Contents(_dir / "run.replay");
  std::string otherBuild = good;
  otherBuild.replace(otherBuild.find("\nbuild ") + 7, 4, "0bad");
  const std::pair<std::string, std::string> refused[] = {
      {otherBuild, "recorded by another build of the game"},
      {good.substr(0, good.size() - 30), "damaged"},
  };
  for (const auto& [text, message] : refused) {
    std::ofstream(_dir / "refused.replay", std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(RunOnly("--headless --replay " + (_dir / "refused.replay").string()), 2);
    EXPECT_NE(_stderr.find(message), std::string::npos) << _stderr;
    EXPECT_EQ(std::count(_stderr.begin(), _stderr.end(), '\n'), 1) << _stderr;
  }
}

// The options' controls screen rebinds a key through the real menu: the next run, a new
// process, walks with the new key and no longer with the old one. A key another action has is
// refused; a stored table that cannot be read is reported and kept while the defaults apply.
TEST_F(HeadlessRunTest, ARebindInTheOptionsWalksTheNextRunWithTheNewKey) {
  const std::string menu = Timeline("rebind.txt",
                                    "at 1.0 mouse position 940 362\nat 1.1 mouse down 0\nat 1.2 mouse up 0\n"  // Options
                                    "at 2.0 mouse position 895 118\nat 2.1 mouse down 0\nat 2.2 mouse up 0\n"  // Controls
                                    "at 3.0 mouse position 701 421\nat 3.1 mouse down 0\nat 3.2 mouse up 0\n"  // Run...
                                    "at 3.5 key down C\nat 3.6 key up C\n"                                    // ...taken
                                    "at 4.0 mouse position 701 565\nat 4.1 mouse down 0\nat 4.2 mouse up 0\n"  // Forward
                                    "at 4.5 key down I\nat 4.6 key up I\n");
  ASSERT_EQ(Run("--pref \"Played Times=1\" --frames 250 --fixed-dt 0.02 --input " + menu), 0) << _stderr;
  const std::string stored = Contents(_dir / "prefs" / "prefs.json");
  EXPECT_NE(stored.find("Forward=I;"), std::string::npos) << stored;
  EXPECT_NE(stored.find("Run=LeftShift PadLeftStick;"), std::string::npos) << "the taken key was refused: " << stored;

  const auto walked = [&](const std::string& key, const std::string& extra) {
    const JsonValue state = Dump("--level player_range --frames 100 --fixed-dt 0.02 " + extra + " --input " +
                                 Timeline("walk.txt", "at 0.2 key down " + key + "\nat 1.8 key up " + key + "\n"));
    return state.Find("playerPosition")->items[2].number;
  };
  const double still = Dump("--level player_range --frames 100 --fixed-dt 0.02").Find("playerPosition")->items[2].number;
  EXPECT_GT(walked("I", ""), still + 1) << "the new key walks";
  EXPECT_NEAR(walked("W", ""), still, 0.01) << "the old one no longer does";

  EXPECT_GT(walked("W", "--pref \"Key Bindings=Forward=Nope\""), still + 1) << "a bad table: the defaults";
  EXPECT_NE(_stderr.find("\"Key Bindings\" refused"), std::string::npos) << _stderr;
  EXPECT_NE(Contents(_dir / "prefs" / "prefs.json").find("Forward=Nope"), std::string::npos) << "and it is kept";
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
  EXPECT_LT(corner, 20) << "the dark corner";
  EXPECT_GT(floor, corner + 12);
}

// The hospital as it is played, with a fixed seed: the player opens ward 1's door and waits by
// it in the dark (a shut ward keeps the monster out); the tension cycle brings the monster,
// which comes in, finds, chases and kills the player; one life goes, and the player wakes up
// where the body fell, on the navigation mesh.
const char OPEN_WARD[] = " --input content/input/hospital_open_ward.txt";

TEST_F(HeadlessRunTest, HospitalMonsterFindsChasesAndKillsThePlayerWhoWakesOnTheMesh) {
  const std::vector<JsonValue> trace =
      Trace(std::string("--level hospital --seed 1 --fixed-dt 0.02 --frames 6500 --trace-every 10") + OPEN_WARD);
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
  JsonValue state = Dump(std::string("--level hospital --seed 1 --fixed-dt 0.02 --frames 6500 --pref \"Hard Mode=1\"") + OPEN_WARD);
  EXPECT_EQ(Lives(state), 0);
  EXPECT_TRUE(state.Find("totallyDead")->boolean);
  EXPECT_EQ(DeathStage(state), "over");
  EXPECT_EQ(MonsterMode(state), "absent");
  EXPECT_TRUE(PanelOpen(state, "Game Over")) << "the game-over panel is open";
}

// The game-over screen's buttons (on the post-death panel, which shows after the game-over
// music) answer a click and a tap at their place on the screen, through the real input and UI
// path, and Enter presses the focused one. Hard mode with this seed ends the game at the first death, and the panel is up well
// before frame 6000. Screen coordinates are from the bottom-left of the 1280x720 window.
TEST_F(HeadlessRunTest, TheGameOverButtonsAnswerAClickAndATap) {
  const std::string hardMode = "--level hospital --seed 1 --fixed-dt 0.02 --frames 6150 --pref \"Hard Mode=1\"";
  // The player first opens the ward to the monster, as in the runs above.
  std::stringstream ward, wardByTouch;
  ward << std::ifstream("content/input/hospital_open_ward.txt").rdbuf();
  wardByTouch << std::ifstream("content/input/hospital_open_ward_touch.txt").rdbuf();
  JsonValue again = Dump(hardMode + " --input " +
                         Timeline("click_play_again.txt",
                                  ward.str() + "frame 6000 mouse position 470 270\nframe 6000 mouse down 0\nframe 6002 mouse up 0\n"));
  EXPECT_EQ(again.Find("CurrentTimesPlayed")->number, 1) << "the level started again";
  EXPECT_FALSE(again.Find("totallyDead")->boolean);
  EXPECT_EQ(Lives(again), 1);
  EXPECT_EQ(DeathStage(again), "alive");

  JsonValue byKey = Dump(hardMode + " --input " +
                         Timeline("enter_play_again.txt", ward.str() + "frame 6000 key down Return\nframe 6002 key up Return\n"));
  EXPECT_EQ(DeathStage(byKey), "alive") << "Enter pressed the focused first button, Play again";
  EXPECT_FALSE(byKey.Find("totallyDead")->boolean);

  JsonValue menu = Dump(hardMode + " --device handheld --input " +
                        Timeline("tap_main_menu.txt", wardByTouch.str() + "frame 6000 touch down 0 810 270\nframe 6003 touch up 0\n"));
  EXPECT_TRUE(menu.Find("playerStatus")->IsNull()) << "the main menu has no level";
}

// The pause panel on a desktop, by keys and mouse, through the real input and UI path: Esc
// opens it and the player stands still with W held; Esc closes it and the player walks
// again. Tab opens the inventory in its place (the body stays still) and Tab closes it. A click on
// "Continue" closes it; the keys move the focus, move the sensitivity slider (stored at
// once), press "Main menu", and Esc answers "No" to its question and then closes the panel.
// Trace lines come every 0.2 s of play.
TEST_F(HeadlessRunTest, ThePauseMenuOpensClosesAndPlayGoesOnOnADesktop) {
  const std::string script =
      "at 1 key down Escape\nat 1.05 key up Escape\n"
      "at 1.5 key down W\nat 2.5 key up W\n"
      "at 3 key down Escape\nat 3.05 key up Escape\n"
      "at 3.5 key down W\nat 4.5 key up W\n"
      "at 5 key down Tab\nat 5.05 key up Tab\n"
      "at 5.5 key down S\nat 6.5 key up S\n"
      "at 6.6 key down Tab\nat 6.65 key up Tab\n"
      "at 7 key down Escape\nat 7.05 key up Escape\n"
      "at 7.5 mouse position 640 455\nat 7.5 mouse down 0\nat 7.55 mouse up 0\n"
      "at 8 key down W\nat 9 key up W\n"
      "at 9.5 key down Escape\nat 9.55 key up Escape\n"
      "at 10 key down DownArrow\nat 10.05 key up DownArrow\n"
      "at 10.2 key down RightArrow\nat 10.25 key up RightArrow\n"
      "at 10.4 key down DownArrow\nat 10.45 key up DownArrow\n"
      "at 10.6 key down Return\nat 10.65 key up Return\n"
      "at 11 key down Escape\nat 11.05 key up Escape\n"
      "at 11.5 key down Escape\nat 11.55 key up Escape\n"
      "at 12 key down S\nat 13 key up S\n";
  const std::vector<JsonValue> trace = Trace("--level hospital --seed 1 --fixed-dt 0.02 --frames 700 --trace-every 10 --input " +
                                             Timeline("pause_desktop.txt", script));
  ASSERT_GE(trace.size(), 70u);
  auto at = [&](float seconds) -> const JsonValue& { return At(trace, seconds); };
  auto moved = [&](float from, float to) { return Walked(at(from), at(to)); };
  EXPECT_TRUE(PanelOpen(at(1.4f), "Pause Menu"));
  EXPECT_FALSE(PanelOpen(at(1.4f), "Touch Controls"));
  EXPECT_LT(moved(1.4f, 2.8f), 0.01) << "W held while paused";
  EXPECT_FALSE(PanelOpen(at(3.4f), "Pause Menu"));
  EXPECT_TRUE(PanelOpen(at(3.4f), "Touch Controls"));
  EXPECT_GT(moved(3.4f, 4.8f), 1) << "walks again";
  EXPECT_TRUE(PanelOpen(at(5.4f), "Inventory Menu"));
  EXPECT_FALSE(PanelOpen(at(5.4f), "Touch Controls"));
  EXPECT_LT(moved(5.4f, 6.4f), 0.01) << "S held while the inventory is open";
  EXPECT_FALSE(PanelOpen(at(6.8f), "Inventory Menu"));
  EXPECT_TRUE(PanelOpen(at(6.8f), "Touch Controls"));
  EXPECT_TRUE(PanelOpen(at(7.4f), "Pause Menu"));
  EXPECT_FALSE(PanelOpen(at(7.8f), "Pause Menu")) << "the click on Continue closed it";
  EXPECT_GT(moved(7.8f, 9.2f), 1);
  EXPECT_TRUE(PanelOpen(at(10.8f), "Exit Menu")) << "Enter pressed the focused Main menu";
  EXPECT_FALSE(PanelOpen(at(10.8f), "Pause Menu"));
  EXPECT_TRUE(PanelOpen(at(11.4f), "Pause Menu")) << "Esc answered No";
  EXPECT_FALSE(PanelOpen(at(11.4f), "Exit Menu"));
  EXPECT_FALSE(PanelOpen(at(11.8f), "Pause Menu"));
  EXPECT_GT(moved(11.8f, 13.2f), 1);
  std::ifstream prefs(_dir / "prefs" / "prefs.json");
  std::stringstream text;
  text << prefs.rdbuf();
  EXPECT_NE(text.str().find("\"Look Sensitivity\": 5"), std::string::npos) << "one step up from 4: " << text.str();
}

// On a handheld the options button opens the pause panel, "Continue" closes it and the
// joystick walks again; "Main menu" and "Yes" leave for the main menu.
TEST_F(HeadlessRunTest, ThePauseMenuAnswersTapsOnAHandheld) {
  const std::string script =
      "at 1 touch down 0 1210 650\nat 1.05 touch up 0\n"
      "at 1.5 touch down 1 640 455\nat 1.55 touch up 1\n"
      "at 2 touch down 2 200 200\nat 2.1 touch move 2 200 300\nat 3 touch up 2\n"
      "at 3.5 touch down 3 1210 650\nat 3.55 touch up 3\n"
      "at 4 touch down 4 640 245\nat 4.05 touch up 4\n"
      "at 4.5 touch down 5 470 310\nat 4.55 touch up 5\n";
  const std::vector<JsonValue> trace = Trace("--level hospital --device handheld --seed 1 --fixed-dt 0.02 --frames 300 "
                                             "--trace-every 10 --input " + Timeline("pause_touch.txt", script));
  ASSERT_GE(trace.size(), 30u);
  EXPECT_TRUE(PanelOpen(At(trace, 0.8f), "Options Button"));
  EXPECT_TRUE(PanelOpen(At(trace, 1.4f), "Pause Menu"));
  EXPECT_FALSE(PanelOpen(At(trace, 1.4f), "Touch Controls"));
  EXPECT_FALSE(PanelOpen(At(trace, 1.4f), "Options Button")) << "it follows the touch controls";
  EXPECT_TRUE(PanelOpen(At(trace, 1.8f), "Touch Controls"));
  EXPECT_GT(Walked(At(trace, 1.8f), At(trace, 3.2f)), 1) << "the joystick walks again";
  EXPECT_TRUE(PanelOpen(At(trace, 4.4f), "Exit Menu"));
  EXPECT_TRUE(trace.back().Find("playerStatus")->IsNull()) << "the main menu has no level";
}

// A run to the car on the farm as a person plays it, a timeline written from a route by
// scripts/farm-win-timeline (content/input/farm_win.txt, seed
// 3: the key by the brick pile, the padlock's code 0-5-2): the key, the kitchen's can, the shed
// opened with the key and its can, the barn's padlock and its can, each poured at the car, and
// the drive away in the storm, by the real input path. A changed result is a changed farm.
TEST_F(HeadlessRunTest, ARecordedFarmRunReachesTheCarAndDrivesAway) {
  JsonValue state = Dump("--level farm --seed 3 --no-monster --fixed-dt 0.02 --input content/input/farm_win.txt");
  const JsonValue* farm = state.Find("farm");
  ASSERT_TRUE(farm && farm->IsObject());
  EXPECT_EQ(farm->Find("keyPlace")->number, 2);
  EXPECT_EQ(farm->Find("code")->string, "052");
  EXPECT_TRUE(farm->Find("padlockOpen")->boolean);
  EXPECT_EQ(farm->Find("fuel")->number, 3);
  EXPECT_TRUE(farm->Find("raining")->boolean);
  EXPECT_TRUE(state.Find("PlayerAlreadyWon")->boolean);
  EXPECT_EQ(state.Find("lives")->number, 4) << "the cold never caught the player";
}

// A person's first run on the hospital's card way out, as far as the access card, by the real input
// path (content/input/hospital_card_start.txt, written from a route by scripts/hospital-win-timeline;
// seed 35): the stairwell key and the crowbar from their easy places, the stairwell door unlocked
// and opened, the main stairs down, the records office's planks prised off one by one and its
// door opened, the card taken. A changed result is a changed hospital: run the script again.
TEST_F(HeadlessRunTest, ARecordedHospitalRunPrisesTheRecordsOfficeAndTakesTheCard) {
  JsonValue state = Dump("--level hospital --seed 35 --pref 'Played Times=1' --no-monster --fixed-dt 0.02 "
                         "--input content/input/hospital_card_start.txt");
  const JsonValue* items = state.Find("items");
  ASSERT_TRUE(items && items->IsObject());
  std::vector<std::string> inventory;
  for (const JsonValue& entry : items->Find("inventory")->items) inventory.push_back(entry.string);
  EXPECT_EQ(inventory, (std::vector<std::string>{"Flashlight", "Crowbar", "Card"}));
  std::string boards, stairwell;
  for (const JsonValue& door : state.Find("doors")->items) {
    if (door.Find("name")->string == "Records Office Boards/Leaf/Panel") boards = door.Find("state")->string;
    if (door.Find("name")->string == "Stairwell Door/Leaf/Panel") stairwell = door.Find("state")->string;
  }
  EXPECT_EQ(boards, "OPEN") << "every plank came off, then the leaf opened";
  EXPECT_EQ(stairwell, "OPEN");
  EXPECT_LT(state.Find("playerPosition")->items[1].number, 1) << "on the ground floor";
  const JsonValue* hospital = state.Find("hospital");
  ASSERT_TRUE(hospital && hospital->IsObject());
  EXPECT_EQ(hospital->Find("cardFacts")->number, 0);
  EXPECT_FALSE(hospital->Find("cardInSlot")->boolean);
  EXPECT_EQ(hospital->Find("lights")->string, "HIGH");
}

}  // namespace
}  // namespace lurk
