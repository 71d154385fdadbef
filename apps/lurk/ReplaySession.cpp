/*
 * Carries one run through recording or playback, with a single Replay as the shared state. Prepare
 * comes first, because a replay has to overwrite the options before anything is set up from them.
 * Start then either hands the recorded input and web answers to the engine or begins filling the
 * record. From there FrameStep and FrameDone bracket each frame, and Save turns what has gathered
 * into a file, on the key or from Finish.
 */
#include "apps/lurk/ReplaySession.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WebTape.h"

namespace lurk {

namespace {

// Both recording and playing give the web tape this same clock, so an answer's frame number means
// the same in either run.
std::int64_t CurrentFrame() { return Time::frameCount(); }

}  // namespace

bool ReplaySession::Prepare(CommandLine& options, std::string& error) {
  if (options.replay.empty()) {
    // The seed is settled here so that the run and its record use the same one.
    if (!options.seed) options.seed = Random::DEFAULT_SEED;
    return true;
  }
  std::ifstream in(options.replay, std::ios::binary);
  if (!in) return error = options.replay + ": cannot open the replay", false;
  std::stringstream text;
  text << in.rdbuf();
  // A refusal returns before _replaying is set and leaves the options as they were.
  if (!ParseReplay(text.str(), options.replay, ProgramBuildId(), Input::state().bindings(), _replay, error))
    return false;
  _replaying = true;
  options.level = _replay.level;
  options.sceneFile = _replay.sceneFile;
  options.seed = _replay.seed;
  options.fixedDt = _replay.fixedDt;
  options.frames = static_cast<int>(_replay.frames);
  options.device = _replay.device.type;
  options.lang = _replay.language;
  options.width = _replay.screenWidth;
  options.height = _replay.screenHeight;
  options.noMonster = _replay.noMonster;
  options.autoplay = !_replay.autoplay.empty();
  if (options.autoplay) options.autoplayRoute = _replay.autoplay;
  options.freeCamera = _replay.freeCamera;
  return true;
}

void ReplaySession::FillPreferences(Preferences& prefs) const {
  for (const ReplayPref& p : _replay.prefs) {
    if (p.isInt) prefs.SetInt(p.key, p.number);
    else prefs.SetString(p.key, p.text);
  }
}

void ReplaySession::Start(const CommandLine& options, InputSystem& input, const Preferences& prefs, bool window) {
  DeviceInfo& device = DeviceInfo::Current();
  if (_replaying) {
    const ReplayDevice& d = _replay.device;
    // A type name that does not parse leaves the device type unchanged.
    if (const auto type = ParseDeviceType(d.type)) device.SetDeviceType(*type);
    device.SetPlatform(d.platform);
    device.SetProcessorCount(d.processors);
    device.SetSystemMemoryMb(d.memoryMb);
    device.SetDisplay(d.displayWidth, d.displayHeight, d.refreshRate);
    // The timeline and the web answers are moved out of _replay, so a replay can be started once
    // per session.
    input.SetTimeline(std::move(_replay.timeline));
    input.SetReplaying(true);
    WebTape::Current().Play(std::move(_replay.webAnswers), CurrentFrame);
    return;
  }
  _recordFile = options.record;
  // Without a preferences directory the folder stays empty, which turns the save key off; --record
  // still works.
  if (window && !prefs.directory().empty()) _saveFolder = prefs.directory() / "replays";
  _recording = !_recordFile.empty() || !_saveFolder.empty();
  if (!_recording) return;
  Replay& r = _replay;
  r.build = ProgramBuildId();
  // A scene file leaves the level empty, and a run given neither is recorded as "menu".
  r.level = options.sceneFile.empty() ? (options.level.empty() ? "menu" : options.level) : "";
  r.sceneFile = options.sceneFile;
  r.seed = options.seed.value_or(Random::DEFAULT_SEED);
  r.fixedDt = options.fixedDt;
  r.device = {std::string(DeviceTypeName(device.deviceType())), device.platform(), device.processorCount(),
              device.systemMemoryMb(), device.displayWidth(), device.displayHeight(), device.refreshRate()};
  r.language = LanguageCode(device.language());
  r.screenWidth = Input::screenSize().x;
  r.screenHeight = Input::screenSize().y;
  r.noMonster = options.noMonster;
  r.autoplay = options.autoplay ? options.autoplayRoute : "";
  r.freeCamera = options.freeCamera;
  // Copied now, so preferences changed during the run do not alter the values it started with.
  for (const auto& [key, value] : prefs.ints()) r.prefs.push_back({key, true, value, ""});
  for (const auto& [key, value] : prefs.strings()) r.prefs.push_back({key, false, 0, value});
  _input = &input;
  // The input system keeps this pointer and adds to the vector, so the session must stay in place
  // while it records.
  input.Record(&r.events);
  WebTape::Current().Record(CurrentFrame);
}

float ReplaySession::FrameStep(std::int64_t frame, float dt) {
  if (!_replaying || _replay.fixedDt > 0) return dt;
  // frameDts[0] is frame 1's step, so `frame` counts the frames already finished: 0 gives the
  // first step. Past the last recorded step the caller's dt stands.
  const auto i = static_cast<std::size_t>(frame);
  return i < _replay.frameDts.size() ? _replay.frameDts[i] : dt;
}

void ReplaySession::FrameDone(float dt) {
  if (!_recording) return;
  if (!_full) {
    ++_replay.frames;
    if (_replay.fixedDt <= 0) _replay.frameDts.push_back(dt);
    // With a fixed step frameDts stays empty and events alone count. Otherwise 400,000 events and
    // 600,000 frames reach the limit together.
    if (_replay.events.size() + _replay.frameDts.size() >= MAX_RECORDED_LINES) {
      _full = true;
      // Detaching the input keeps later events out of a record whose frame count no longer grows.
      _input->Record(nullptr);
      std::fprintf(stderr,
                   "lurk: the run is too long to keep whole for a replay: the record stops at frame %lld "
                   "(%.0f minutes in); a saved replay plays the run up to there\n",
                   static_cast<long long>(_replay.frames), Time::unscaledTime() / 60);
    }
  }
  // Checked after the frame is counted, so the save includes the frame in which the key went down.
  if (_saveFolder.empty() || !Input::GetKeyDown(SAVE_KEY)) return;
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &parts);
  // A folder that cannot be created is reported by Save, when opening the file fails.
  std::error_code ignored;
  std::filesystem::create_directories(_saveFolder, ignored);
  const std::filesystem::path file = _saveFolder / (std::string("replay-") + stamp + ".txt");
  std::string error;
  if (!Save(file, error)) std::fprintf(stderr, "lurk: %s\n", error.c_str());
  else if (_full) std::fprintf(stderr, "lurk: the run's first %lld frames are saved as %s\n", static_cast<long long>(_replay.frames), file.c_str());
  else std::fprintf(stderr, "lurk: the run so far is saved as %s\n", file.c_str());
}

bool ReplaySession::Finish(std::string& error) {
  if (!_recording) return true;
  return _recordFile.empty() || Save(_recordFile, error);
}

bool ReplaySession::Save(const std::filesystem::path& file, std::string& error) {
  // The list is rebuilt for each save, or a second save would hold the first one's answers twice.
  // The tape keeps running after the record is full, so answers from frames past the recorded end
  // are left out.
  _replay.webAnswers.clear();
  for (const TapedAnswer& a : WebTape::Current().answers())
    if (a.frame <= _replay.frames) _replay.webAnswers.push_back(a);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out << WriteReplay(_replay);
  // Catches a failed open as well, since the write above is then skipped.
  if (!out) return error = file.string() + ": cannot write the replay", false;
  return true;
}

}  // namespace lurk
