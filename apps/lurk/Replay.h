#pragma once
// A recorded run: what it takes to play a run again frame for frame. A text file:
//
//   lurk replay 1
//   build 354f730b...                   the recording program (refused by any other build)
//   level hospital                      or: scene FILE
//   seed 1592614637                     the engine-wide random generator's seed
//   fixed-dt 0.02                       or none: then every frame has a "frame N dt S" line
//   frames 2480                         how many frames the run lasted
//   device desktop "Linux" 8 15872 1920 1080 60   type, platform, cores, MB, display, Hz
//   language en
//   screen 1280 720
//   options no-monster autoplay=card freecam      (any of them, or none)
//   pref int "Look Sensitivity" 4       the preferences the run started with
//   pref string "Host Address" "..."
//   begin
//   frame 1 dt 0.016667
//   frame 12 key down W                 the input events, as in an input timeline
//   frame 40 web 0 200 0.012 "{...}" "" a web answer: request number, status, seconds, body, error
//   end 9c0f3a1e5b7d2c44                a check sum of everything above
//
// Strings are quoted with C escapes (\\ \" \n \r \t \xHH). Reading refuses, with one line
// saying why, a file that is not a replay, one recorded by another build, a damaged one (the
// check sum) and any malformed line (file:line: what).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/WebTape.h"

namespace lurk {

struct ReplayDevice {
  std::string type = "desktop";
  std::string platform = "Linux";
  int processors = 1;
  int memoryMb = 0;
  int displayWidth = 1920, displayHeight = 1080, refreshRate = 60;
};

struct ReplayPref {
  std::string key;
  bool isInt = true;
  std::int32_t number = 0;
  std::string text;
};

struct Replay {
  std::string build;
  std::string level;      // a scene by name, or
  std::string sceneFile;  // a scene file
  std::uint64_t seed = 0;
  float fixedDt = 0;      // 0: frameDts holds every frame's step
  std::int64_t frames = 0;
  ReplayDevice device;
  std::string language = "en";
  int screenWidth = 1280, screenHeight = 720;
  bool noMonster = false;
  std::string autoplay;   // the bot's route, empty without the bot
  bool freeCamera = false;
  std::vector<ReplayPref> prefs;
  std::vector<float> frameDts;            // frame 1 first; empty with a fixed step
  std::vector<RecordedInput> events;      // in the order they arrived
  std::vector<TapedAnswer> webAnswers;
  InputTimeline timeline;                 // the events, ready to feed (filled by Parse)
};

std::string WriteReplay(const Replay& replay);
// `bindings` names the buttons and axes the events may use; `build` is this program's.
bool ParseReplay(const std::string& text, const std::string& fileName, const std::string& build,
                 const InputBindings& bindings, Replay& out, std::string& error);

// The check sum written after "end": FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string ReplayCheckSum(const std::string& text);

// This program's build id (the linker's build-id note); "unknown" where there is none.
std::string ProgramBuildId();

// A language as a code that --lang reads back to the same language.
std::string LanguageCode(SystemLanguage language);

}  // namespace lurk
