// The player's components for one frame: the rig from its prefab walking on a floor in a
// small hub level, each of its behaviours' fixed, frame and late updates called in turn.
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "game/GameComponents.h"
#include "game/core/GameSettings.h"
#include "game/core/GenericManager.h"
#include "game/player/CameraLook.h"
#include "game/player/PlayerMovement.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main() {
  using namespace lurk;
  // With the variable unset, the content root is left as it was.
  if (const char* root = std::getenv("LURK_SOURCE_DIR")) SceneManager::SetContentRoot(std::string(root) + "/content");
  Preferences preferences("/tmp/lurk-player-bench-prefs");
  ComponentRegistry& registry = ComponentRegistry::Global();
  InstallGame(registry, preferences);
  DeviceInfo::Current().SetDeviceType(DeviceType::Desktop);
  Time::SetFixedDeltaTime(1.0f / 60);

  Engine engine;
  PhysicsSystem physics;
  Scene& scene = engine.ActiveScene();
  scene.CreateObject("Settings")->AddComponent<GameSettings>();
  GameObject* floor = scene.CreateObject("Floor");
  // Half a metre down with a height of 1 puts the floor's top at y = 0.
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
  GenericManager* hub = scene.CreateObject("Game Manager")->AddComponent<GenericManager>();
  std::string error;
  GameObject* rig = InstantiatePrefab("player", nullptr, error);
  if (!rig) {
    std::fprintf(stderr, "player_bench: %s\n", error.c_str());
    return 1;
  }
  GameObject* body = scene.Find("Player Rig/Player");
  // These links are made by hand, and before the first tick, so no frame runs with the hub half
  // filled.
  hub->characterController = body->GetComponent<CharacterController>();
  hub->playerController = body->GetComponent<PlayerMovement>();
  hub->camLook = body->GetComponent<CameraLook>();
  hub->cam = scene.FindObjectOfType<Camera>();
  engine.Tick(1.0f / 60);

  // W goes down and is never released: the 60 ticks are one second of walking, and the key is
  // still held during the timed loop.
  InputEvent walk;
  walk.type = InputEvent::Type::KeyDown;
  walk.key = KeyCode::W;
  Input::state().Apply(walk);
  for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60);

  std::vector<Behaviour*> behaviours = rig->GetComponentsInChildren<Behaviour>();
  std::vector<double> us;
  for (int batch = 0; batch < 200; ++batch) {
    // The timed loop calls the behaviours directly and never ticks the engine, so the cost of
    // stepping its systems stays out of the figure. One behaviour gets all three calls before the
    // next gets its first.
    const auto t0 = Clock::now();
    for (int frame = 0; frame < 50; ++frame)
      for (Behaviour* b : behaviours) {
        b->FixedUpdate();
        b->Update();
        b->LateUpdate();
      }
    // A batch of 50 frames is timed as one and divided: 500 us gives 10 us a frame.
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 50);
  }
  // Sorting puts the median at index 100 of 200, so a few slow batches don't move the result.
  std::sort(us.begin(), us.end());
  std::printf("player_frame_us: %.2f us\n", us[us.size() / 2]);
  return 0;
}
