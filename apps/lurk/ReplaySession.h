#pragma once
// Recording a run and playing one back. `--record FILE` keeps what the run needs to be played
// again and writes it at the end; a run in a window keeps the same record all the time and
// F9 saves it, so far, to the preferences' replays folder (for a bug report). `--replay FILE`
// runs the recorded level, seed, step, preferences, device facts and input instead of the
// command line's and the devices'. See Replay.h for the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "apps/lurk/CommandLine.h"
#include "apps/lurk/Replay.h"

namespace lurk {

class InputSystem;
class Preferences;

class ReplaySession {
 public:
  // The key that saves a window's run so far.
  static constexpr KeyCode SAVE_KEY = KeyCode::F9;
  // A replay starts from the level's start, so the record grows with the run. Past this many
  // lines (input events and frame steps) it stops growing and keeps the run's first part: about
  // 55 MB of file, one to two seconds to write and 100 MB held; an hour at 60 frames a second with a mouse
  // moving all the time is about 870,000 (bench/ReplaySaveBench.cpp measures it).
  static constexpr std::size_t MAX_RECORDED_LINES = 1000000;

  // Before the game is configured. --replay: reads the file (false and a one-line error when it
  // is refused) and puts its run into `options`. Recording: fixes the seed the run uses.
  bool Prepare(CommandLine& options, std::string& error);
  bool replaying() const { return _replaying; }
  // The preferences a replay starts with, in place of the stored ones.
  void FillPreferences(Preferences& prefs) const;
  // Once the systems run, before the first scene loads: a replay's device facts, then input and
  // web answers recorded or played. `window`: a run on screen, always recorded for SAVE_KEY.
  void Start(const CommandLine& options, InputSystem& input, const Preferences& prefs, bool window);
  // The step of the frame about to run (a replay's recorded one) and, after it ran, its end.
  float FrameStep(std::int64_t frame, float dt);
  void FrameDone(float dt);
  // --record: writes the file.
  bool Finish(std::string& error);

 private:
  bool Save(const std::filesystem::path& file, std::string& error);

  bool _replaying = false;
  bool _recording = false;
  bool _full = false;  // MAX_RECORDED_LINES reached: the record holds the run up to `frames`
  InputSystem* _input = nullptr;
  std::string _recordFile;
  std::filesystem::path _saveFolder;  // SAVE_KEY's folder; empty: the key is off
  Replay _replay;
};

}  // namespace lurk
