/*
 * Runs the game from startup to exit status. Run prepares the replay session, configures global
 * state and preferences, starts the systems, loads the first scene and then adds what the options
 * ask for: a match object, the bot or a free camera. RunFrames ticks the engine until a quit, a
 * stop signal or the frame limit, and the outputs are written after it. Each setup step relies on
 * objects made by the one before, so their order matters. Setup failures return 2, failures to
 * write an output return 1, and otherwise the engine's own exit code is returned.
 */
#include "apps/lurk/GameApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Preferences.h"
#include "apps/lurk/InputBridge.h"
#include "apps/lurk/ReplaySession.h"
#include "apps/lurk/StopSignals.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/bot/SurvivorBot.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/THManagerBase.h"
#include "game/core/GeneratedAssets.h"
#include "game/lobby/CommandLineMatch.h"
#include "game/lobby/MatchData.h"
#include "game/GameComponents.h"
#include "game/ui/MainMenuManager.h"

namespace lurk {

namespace {

// Scenes by build index.
const std::vector<std::string> BUILD_SCENES = {"menu", "hospital", "farm", "tunnels"};

// A LURK_CONTENT that is set but empty counts as unset and falls back to the built-in directory.
std::string ContentRoot() {
  if (const char* dir = std::getenv("LURK_CONTENT"); dir && *dir) return dir;
  return LURK_DEFAULT_CONTENT_DIR;
}

// Needs no errno test: on overflow strtoll returns a 64-bit limit, which lies outside the 32-bit
// range tested here. out is written even when the answer is false, so use it only after true.
bool IsWholeNumber(const std::string& s, long long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return *end == '\0' && out >= INT32_MIN && out <= INT32_MAX;
}

}  // namespace

GameApp::GameApp(CommandLine options) : _options(std::move(options)) {}
// Members are destroyed in reverse order of declaration, and _engine is declared ahead of the
// systems, so without the reset it would outlive them.
GameApp::~GameApp() {
  // Scenes go before the systems their components report to.
  _engine.reset();
}

bool GameApp::Configure(std::string& error) {
  DeviceInfo& device = DeviceInfo::Current();
  if (!_options.device.empty()) device.SetDeviceType(*ParseDeviceType(_options.device));
  if (!_options.lang.empty()) {
    const auto language = LanguageFromLocale(_options.lang);
    if (!language) {
      error = "--lang: \"" + _options.lang + "\" is not a language code";
      return false;
    }
    device.SetLanguage(*language);
  }
  // Needs both sizes. A lone --width or --height still reaches the window options in StartSystems.
  if (_options.width > 0 && _options.height > 0) Screen::SetResolution(_options.width, _options.height, _options.fullScreen);

  const std::filesystem::path prefsDir =
      _options.prefsDir.empty() ? Preferences::DefaultDirectory() : std::filesystem::path(_options.prefsDir);
  // A replay keeps its preferences in memory: the player's stored ones are not its to change.
  _prefs = std::make_unique<Preferences>(_replay->replaying() ? std::filesystem::path() : prefsDir);
  // Comes before the --pref loop so that values from the command line are applied on top.
  _replay->FillPreferences(*_prefs);
  for (const auto& [key, value] : _options.prefs) {
    long long n = 0;
    // The value alone picks the stored type: "12" becomes an integer, while "12a" and
    // "3000000000", which is beyond 32 bits, stay strings.
    if (IsWholeNumber(value, n)) _prefs->SetInt(key, static_cast<std::int32_t>(n));
    else _prefs->SetString(key, value);
  }

  // A name that comes back from Clean at another length is refused. Otherwise the cleaned form
  // replaces the typed one, and that is what Run hands to the match.
  for (std::string* name : {&_options.host, &_options.join}) {
    if (name->empty()) continue;
    const std::string kept = MatchName::Clean(*name);
    if (kept.size() != name->size()) {
      error = "a match name is 1 to 16 ASCII letters and digits, not \"" + *name + "\"";
      return false;
    }
    *name = kept;
  }
  // Seeding comes before the game is installed and the first scene is loaded, so random numbers
  // drawn during loading also follow the seed.
  if (_options.seed) Random::Seed(*_options.seed);
  MainMenuManager::StatusAddressOverride = _options.statusUrl;
  SceneManager::SetContentRoot(ContentRoot());
  SceneManager::SetBuildScenes(BUILD_SCENES);
  ComponentRegistry& registry = ComponentRegistry::Global();
  InstallGame(registry, *_prefs);
  return true;
}

// The library systems, in the frame's order within each phase. --headless touches no window,
// GPU or sound card; a screenshot still needs GL, which then renders offscreen, and only the
// last frame, the one saved.
bool GameApp::StartSystems(std::string& error) {
  RenderSystem::Options render;
  // With --headless and --screenshot together this is false, while drawOnRequest and offscreen
  // below stay true: rendering is set up, but without a visible window.
  render.headless = _options.headless && _options.screenshot.empty();
  render.drawOnRequest = _options.headless;
  render.window.offscreen = _options.headless;
  render.window.fullScreen = _options.fullScreen;
  if (_options.width > 0) render.window.width = _options.width;
  if (_options.height > 0) render.window.height = _options.height;
  _render = RenderSystem::Create(render, error);
  if (!_render) return false;
  // True only for a window on the screen; an offscreen one counts as none for the input system and
  // the replay session.
  const bool window = _render->window() && !_render->window()->offscreen();

  _input = std::make_unique<InputSystem>(window);
  if (!_options.input.empty() && !_input->LoadTimeline(_options.input, error)) return false;
  // InputBridge reads this setting back to decide whether the mouse needs handling of its own.
  _input->SetMouseActsAsTouch(_options.device == "handheld");
  Input::state().SetScreenSize(render.window.width, render.window.height);
  _physics = std::make_unique<PhysicsSystem>();
  _nav = std::make_unique<NavSystem>();
  _animation = std::make_unique<AnimationSystem>();
  _ui = std::make_unique<UiSystem>();
  RegisterGeneratedSprites(_ui->textures());
  // The bridge keeps references to the UI and the renderer, so both must exist by now. It is also
  // declared after them in the class, so it is destroyed first.
  _bridge = std::make_unique<InputBridge>(*_ui, *_render);
  _audio = std::make_unique<AudioSystem>(_options.headless ? nullptr : AudioSystem::OpenDefaultOutput());
  // The renderer is given the list's address once, so _ui has to outlive _render; the order of the
  // members sees to that.
  _render->SetUiDrawList(&_ui->drawList());
  // Input at -100 goes ahead of the bridge at -90, which passes on the input of the same frame.
  _engine->AddSystem(_input.get(), -100);
  _engine->AddSystem(_bridge.get(), -90);
  _engine->AddSystem(_animation.get(), 0);
  _engine->AddSystem(_ui.get(), 0);
  _engine->AddSystem(_audio.get(), 0);
  _engine->AddSystem(_render.get(), RenderSystem::ORDER);
  // Comes last because the session is handed the input system and preferences made above.
  _replay->Start(_options, *_input, *_prefs, window);
  return true;
}

bool GameApp::LoadFirstScene(std::string& error) {
  // A two-player game starts in the main menu, where the lobby screens are; --level then
  // names the level the host chooses.
  const std::string first = !_options.sceneFile.empty()                  ? _options.sceneFile
                            : !_options.level.empty() && !_options.IsMatch() ? _options.level
                                                                          : BUILD_SCENES[0];
  // Checked here so that a mistyped level gets a message naming the option and the path tried. A
  // --scene file goes straight to LoadNow, which fills error itself.
  if (_options.sceneFile.empty() && !std::filesystem::exists(SceneManager::FileFor(first))) {
    error = "--level: no scene named \"" + first + "\" (looked for " + SceneManager::FileFor(first) + ")";
    return false;
  }
  return SceneManager::LoadNow(first, error);
}

// A fly camera with a light of its own at the level's start, for looking round a level.
bool GameApp::AddFreeCamera(std::string& error) {
  // Fetched before the prefab is made, so it can't be a camera that the prefab brings along.
  Camera* main = Camera::main();
  GameObject* freeCamera = InstantiatePrefab("free_camera", nullptr, error);
  if (!freeCamera) return false;
  if (main) freeCamera->transform().SetRotation(main->transform().rotation());
  if (GameObject* start = GameObject::Find("Player Start")) {
    freeCamera->transform().SetPosition(start->transform().position() + glm::vec3(0, 1.6f, 0));
  }
  // Switches off the scene's other cameras, leaving those on the free camera object or below it
  // enabled.
  for (Camera* camera : _engine->ActiveScene().FindObjectsOfType<Camera>())
    if (&camera->gameObject() != freeCamera && !camera->transform().IsChildOf(freeCamera->transform()))
      camera->SetEnabled(false);
  return true;
}

// Three ways of timing a frame: a fixed step alone runs as fast as it can, a fixed step in a match
// waits for the clock, and real time measures the step. A null trace writes nothing.
void GameApp::RunFrames(std::ostream* trace) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // A window paces itself to the target frame rate; a headless run in real time sleeps.
  const bool paced = _render->window() && !_render->window()->offscreen();
  for (int frame = 0; _options.frames < 0 || frame < _options.frames; ++frame) {
    // Written before the tick, so frame 0 shows the state as loaded. With --frames 30 and
    // --trace-every 10 the lines are for frames 0, 10 and 20.
    if (trace && frame % _options.traceEvery == 0)
      *trace << "{\"frame\": " << frame << ", \"time\": " << Time::time() << ", \"state\": " << DumpGameState() << "}\n";
    if (_engine->quitRequested() || StopSignalled()) break;
    float dt = _options.fixedDt;
    if (dt > 0 && _options.IsMatch()) {
      // The other instance lives in real time: a fixed step still keeps pace with the clock.
      last += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
      // last moves by exactly one step and not to the current time, so a late frame is made up:
      // sleep_until returns at once for a moment already past, until the run has caught up.
      std::this_thread::sleep_until(last);
    } else if (dt <= 0) {
      if (!paced) {
        const int fps = QualitySettings::targetFrameRate > 0 ? QualitySettings::targetFrameRate : 60;
        const auto frameLength = std::chrono::duration<double>(1.0 / fps);
        std::this_thread::sleep_until(last + std::chrono::duration_cast<Clock::duration>(frameLength));
      }
      const auto now = Clock::now();
      // Caps the step at 0.1 s. After a stall of 0.5 s the game advances 0.1 s, and since last
      // becomes now the other 0.4 s are dropped and not made up later.
      dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    // The session may replace the measured step, so the tick and FrameDone must both use the value
    // it returns.
    dt = _replay->FrameStep(frame, dt);
    _engine->Tick(dt);
    _replay->FrameDone(dt);
  }
}

bool GameApp::WriteDump(std::string& error) const {
  std::ofstream out(_options.dumpState, std::ios::trunc);
  if (out) out << DumpGameState() << "\n";
  // A failed open leaves the stream in a failed state, so this one test covers both opening and
  // writing.
  if (!out) {
    error = _options.dumpState + ": cannot write the state dump";
    return false;
  }
  return true;
}

int GameApp::Run() {
  CatchStopSignals();
  _engine = std::make_unique<Engine>();
  std::string error;
  _replay = std::make_unique<ReplaySession>();
  // The && chain stops at the first failure, whose text is in error. Prepare has to come first
  // because Configure asks the session whether it is replaying, and the scene comes last, once the
  // systems are there.
  if (!_replay->Prepare(_options, error) || !Configure(error) || !StartSystems(error) || !LoadFirstScene(error)) {
    std::fprintf(stderr, "lurk: %s\n", error.c_str());
    return 2;
  }
  // In a match the active scene at this point is the menu, so the option is not applied here.
  if (_options.noMonster && !_options.IsMatch()) {
    // A walk through the level without its hunt: level designers' checks, the bot's first steps.
    Scene& level = _engine->ActiveScene();
    for (THManagerBase* tension : level.FindObjectsOfType<THManagerBase>()) tension->gameObject().SetActive(false);
    for (DuzadArizevBase* monster : level.FindObjectsOfType<DuzadArizevBase>()) monster->gameObject().SetActive(false);
  }
  if (_options.IsMatch()) {
    CommandLineMatch* match = _engine->ActiveScene().CreateObject("Command Line Match")->AddComponent<CommandLineMatch>();
    // ParseCommandLine lets at most one of the three through, so with neither a host nor a join
    // name the match must be a random one.
    match->mode = !_options.host.empty() ? CommandLineMatch::Mode::HOST
                  : !_options.join.empty() ? CommandLineMatch::Mode::JOIN
                                           : CommandLineMatch::Mode::RANDOM;
    match->name = !_options.host.empty() ? _options.host : _options.join;
    match->horrific = _options.horrific;
    // Starts at 1 to pass over the menu, so "farm" gives 2. Without --level nothing matches and
    // the component keeps its own default.
    for (size_t i = 1; i < BUILD_SCENES.size(); ++i)
      if (BUILD_SCENES[i] == _options.level) match->level = static_cast<int>(i);
    match->autoplay = _options.autoplay;
    match->autoplayRoute = _options.autoplayRoute;
    // With a frame limit the run goes on to that limit even if the match ends sooner.
    match->quitWhenOver = _options.frames < 0;
  } else if (_options.autoplay) {
    // The bot joins the level as a player would sit down at it: it only sends input.
    SeatSurvivorBot(_engine->ActiveScene(), _options.autoplayRoute);
  }
  if (_options.freeCamera && !AddFreeCamera(error)) {
    std::fprintf(stderr, "lurk: %s\n", error.c_str());
    return 2;
  }
  std::ofstream trace;
  if (!_options.trace.empty()) {
    // Opened before the first frame so that a path that can't be written ends the program now and
    // not after a long run.
    trace.open(_options.trace, std::ios::trunc);
    if (!trace) {
      std::fprintf(stderr, "lurk: %s: cannot write the trace\n", _options.trace.c_str());
      return 1;
    }
  }
  RunFrames(trace.is_open() ? &trace : nullptr);
  if (!_options.screenshot.empty() && !_render->Screenshot(_options.screenshot, error)) {
    std::fprintf(stderr, "lurk: %s\n", error.c_str());
    return 1;
  }
  if (!_options.dumpState.empty() && !WriteDump(error)) {
    std::fprintf(stderr, "lurk: %s\n", error.c_str());
    return 1;
  }
  if (!_replay->Finish(error)) {
    std::fprintf(stderr, "lurk: %s\n", error.c_str());
    return 1;
  }
  return _engine->exitCode();
}

}  // namespace lurk
