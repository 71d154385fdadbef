// level_load_ms: the hospital from its files (scene, plan, sidecar, prefabs) to a running
// scene, the navigation mesh included (it builds at the first frame's Start); the same for the
// farm and the tunnels as farm_level_load_ms and tunnels_level_load_ms. Median of runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Preferences.h"
#include "game/GameComponents.h"

int main() {
  using namespace lurk;
  if (const char* root = std::getenv("LURK_SOURCE_DIR")) std::filesystem::current_path(root);
  const std::filesystem::path prefsDir = std::filesystem::temp_directory_path() / "lurk-level-bench";
  Preferences prefs(prefsDir);
  ComponentRegistry& registry = ComponentRegistry::Global();
  InstallGame(registry, prefs);  // generated textures and sounds are made here, before timing

  const int RUNS = 7;
  for (const char* level : {"hospital", "farm", "tunnels"}) {
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
      Engine engine;
      PhysicsSystem physics;
      NavSystem nav;
      const auto t0 = std::chrono::steady_clock::now();
      std::string error;
      if (!SceneManager::LoadNow(level, error)) {
        std::fprintf(stderr, "level_load_ms: %s\n", error.c_str());
        return 1;
      }
      engine.Tick(1.0f / 60);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    const std::string prefix = std::string(level) == "hospital" ? "" : std::string(level) + "_";
    std::printf("%slevel_load_ms: %.1f ms\n", prefix.c_str(), ms[ms.size() / 2]);
  }
  std::error_code ignored;
  std::filesystem::remove_all(prefsDir, ignored);
  return 0;
}
