#pragma once
// The lurk program's options. Parsing never exits: it returns an error line for the caller
// to print (and exit with status 2).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lurk {

struct CommandLine {
  std::string level;        // --level NAME
  std::string sceneFile;    // --scene FILE
  bool headless = false;    // --headless
  int frames = -1;          // --frames N (-1: until quit)
  float fixedDt = 0;        // --fixed-dt S (0: real time)
  std::optional<unsigned long long> seed;  // --seed N
  std::vector<std::pair<std::string, std::string>> prefs;  // --pref KEY=VALUE
  std::string lang;         // --lang CODE
  std::string device;       // --device desktop|handheld
  std::string prefsDir;     // --prefs-dir DIR
  std::string dumpState;    // --dump-state FILE
  std::string trace;        // --trace FILE: the state dump as one line every traceEvery frames
  int traceEvery = 10;      // --trace-every N
  std::string screenshot;   // --screenshot FILE
  std::string input;        // --input FILE
  std::string statusUrl;    // --status-url URL: the status service, http(s)://host[:port]
  int width = 0, height = 0;  // --width, --height
  bool fullScreen = false;  // --fullscreen
  bool freeCamera = false;  // --freecam
  bool autoplay = false;    // --autoplay: the level bot plays the survivor
  std::string autoplayRoute = "any";  // --autoplay-route any|safe|card
  bool noMonster = false;   // --no-monster: the level without its monsters and their tension cycle
  // Two-player games through the status service's lobby and relay: at most one of these.
  std::string host;         // --host NAME: host the match NAME (the survivor), as typed
  std::string join;         // --join NAME: join the match NAME (the monster player)
  bool random = false;      // --random: a random match
  bool horrific = false;    // --horrific: with --host, the Horrific variant
  bool IsMatch() const { return !host.empty() || !join.empty() || random; }
  std::string record;       // --record FILE: keep the run to be played again
  std::string replay;       // --replay FILE: play a recorded run
  bool help = false;        // --help
};

// A whole decimal number within [min, max] / a finite real number, the whole text and nothing else.
bool ParseWholeNumber(const std::string& text, long long min, long long max, long long& out);
bool ParseRealNumber(const std::string& text, double& out);

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
const char* CommandLineUsage();

}  // namespace lurk
