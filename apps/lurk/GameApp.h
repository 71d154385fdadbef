#pragma once
// Sets the engine up from the command line, loads the first scene and runs frames until the
// game quits or the requested frame count is reached.
#include <iosfwd>
#include <memory>
#include <string>

#include "apps/lurk/CommandLine.h"

namespace lurk {

class AnimationSystem;
class AudioSystem;
class Engine;
class InputBridge;
class InputSystem;
class NavSystem;
class PhysicsSystem;
class Preferences;
class RenderSystem;
class ReplaySession;
class UiSystem;

class GameApp {
 public:
  explicit GameApp(CommandLine options);
  ~GameApp();
  int Run();  // the process exit status

 private:
  bool Configure(std::string& error);
  bool StartSystems(std::string& error);
  bool LoadFirstScene(std::string& error);
  bool AddFreeCamera(std::string& error);
  void RunFrames(std::ostream* trace);  // trace: null, or where the --trace lines go
  bool WriteDump(std::string& error) const;

  CommandLine _options;
  std::unique_ptr<Engine> _engine;
  std::unique_ptr<Preferences> _prefs;
  std::unique_ptr<InputSystem> _input;
  std::unique_ptr<PhysicsSystem> _physics;
  std::unique_ptr<NavSystem> _nav;
  std::unique_ptr<AnimationSystem> _animation;
  std::unique_ptr<UiSystem> _ui;
  std::unique_ptr<RenderSystem> _render;
  std::unique_ptr<InputBridge> _bridge;
  std::unique_ptr<AudioSystem> _audio;
  std::unique_ptr<ReplaySession> _replay;
};

}  // namespace lurk
