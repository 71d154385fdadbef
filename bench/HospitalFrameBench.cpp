// Frame cost of the real hospital (or of the level named as the argument: tunnels, farm), drawn
// offscreen at 1280 x 720 on whatever GL the machine has, over a fixed camera path: the player's
// waking view and the level's named views, each walked for a few frames, with the free camera's
// flashlight (a spot light with its shadow). The figures of another level carry its name in
// place of "hospital" (tunnels_frame_ms, farm_frame_ms, ...). On the farm it rains: the storm
// is started at once and follows the camera, and before each leg the drops fall for a while,
// so every frame draws the rain as a player standing there sees it.
// Run once with "Advanced Graphics" on (the high tier) and once off (the low tier).
//   hospital_frame_ms / hospital_frame_p95_ms: wall time of the render phase until the
//     picture is finished (median, 95th percentile);
//   hospital_frame_max_ms: the slowest frame of the path (a view's first sight of a material
//     that makes the GL build a shader variant shows here);
//   hospital_first_frame_ms: the first frame drawn after the level loaded (with "Advanced
//     Graphics" on), which builds the shader variants of every texture the level uses;
//   hospital_submit_ms: CPU time the drawing thread spends in it (GL driver work included);
//   hospital_prepare_ms: the renderer's own share of that;
//   hospital_frame_cpu_ms: processor time of the whole process over the same span (the software
//     rasteriser's threads included): the work a frame costs, which a busy machine does not
//     inflate the way it does the wall time;
//   bake_ms / bake_cached_ms: baking the hospital's static light into its surfaces, without a
//     cache and from the cache just written.
// Run from the repository root or with LURK_SOURCE_DIR set (it reads content/); with
// LURK_BENCH_SHOTS=DIR it also writes the first frame of each leg there as a PNG.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "game/GameComponents.h"
#include "game/core/GameSettings.h"
#include "game/levels/FreeCamera.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/LevelLightBake.h"
#include "game/levels/Rain.h"

namespace {

using namespace lurk;
using Clock = std::chrono::steady_clock;

struct Leg {
  glm::vec3 eye, target;
};

// The player's waking view in ward 1 first, then the views the level views tool shows.
const Leg PATH[] = {
    {{3.5f, 5.1f, -4.5f}, {3.5f, 5.1f, -14.5f}},  {{3.5f, 5.0f, -4.5f}, {12, 3.9f, -2}},
    {{15.5f, 1.6f, -32.5f}, {30, 1.0f, -37}},     {{44.5f, 1.6f, -25.5f}, {44.5f, 0.9f, -13.5f}},
    {{2.5f, 1.6f, -11}, {30, 1.4f, -11}},         {{15.5f, 1.6f, -25.5f}, {13.8f, 2.4f, -17}},
    {{37.5f, 5.0f, -7.5f}, {33, 4.2f, -3}},
};
// The tunnels: the waking view in the pump room, the service corridor, the flooded stretch, the
// workshop, the valve room, the platform along the track, the control room and the office.
const Leg TUNNELS_PATH[] = {
    {{38.5f, 1.6f, -20.5f}, {38.5f, 1.4f, -15}},   {{41, 1.6f, -13.5f}, {12, 1.4f, -13.5f}},
    {{15.5f, 1.6f, -16}, {15.5f, 1.0f, -31}},      {{27.5f, 1.6f, -11}, {28.5f, 1.0f, -4.5f}},
    {{15.5f, 1.6f, -33.5f}, {15.5f, 0.8f, -38}},   {{6.5f, 1.6f, -12}, {4, 1.2f, -38}},
    {{32.5f, 10.6f, -10}, {32.5f, 10, -3.5f}},     {{32.5f, 10.6f, -14.5f}, {30.5f, 10, -18.5f}},
};
// The farm: the waking view by the car, the yard towards the well and the barn, the yard towards
// the farmhouse, the barn's door from its apron, inside the barn, the porch, the living room
// with the fireplace, the kitchen.
const Leg FARM_PATH[] = {
    {{30.5f, 1.6f, -53.5f}, {30, 1.2f, -30}},       {{36, 1.6f, -42}, {28.5f, 0.8f, -28.5f}},
    {{24, 1.6f, -28}, {10, 2.0f, -16}},             {{44.5f, 1.6f, -25}, {44.5f, 1.4f, -12}},
    {{40, 1.6f, -17}, {50, 1.0f, -6}},              {{8.5f, 1.6f, -21.5f}, {8.5f, 1.4f, -12}},
    {{16, 1.6f, -15}, {13.5f, 1.2f, -5.5f}},        {{8, 1.6f, -12.5f}, {6, 0.9f, -15.5f}},
};
constexpr int FRAMES_PER_LEG = 8;
constexpr int RAIN_FALL_FRAMES = 75;  // the drops' lifetime: the rain round the camera is full

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string level = argc > 1 ? argv[1] : "hospital";
  const Leg* legs = PATH;
  std::size_t legCount = std::size(PATH);
  if (level == "tunnels") {
    legs = TUNNELS_PATH;
    legCount = std::size(TUNNELS_PATH);
  } else if (level == "farm") {
    legs = FARM_PATH;
    legCount = std::size(FARM_PATH);
  } else if (level != "hospital") {
    std::fprintf(stderr, "hospital frame bench: no camera path for the level '%s' (hospital, tunnels, farm)\n",
                 level.c_str());
    return 2;
  }
  if (const char* root = std::getenv("LURK_SOURCE_DIR")) std::filesystem::current_path(root);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const std::filesystem::path prefsDir = std::filesystem::temp_directory_path() / "lurk-hospital-frame-bench";
  Preferences prefs(prefsDir);
  InstallGame(ComponentRegistry::Global(), prefs);
  Engine engine;
  PhysicsSystem physics;
  NavSystem nav;
  RenderSystem::Options options;
  options.window.offscreen = true;
  options.window.width = 1280;
  options.window.height = 720;
  std::string error;
  auto render = RenderSystem::Create(options, error);
  if (!render) {
    std::fprintf(stderr, "hospital frame bench: %s\n", error.c_str());
    return 1;
  }
  if (!SceneManager::LoadNow(level, error)) {
    std::fprintf(stderr, "hospital frame bench: %s\n", error.c_str());
    return 1;
  }
  GameObject* camera = InstantiatePrefab("free_camera", nullptr, error);
  if (!camera) {
    std::fprintf(stderr, "hospital frame bench: %s\n", error.c_str());
    return 1;
  }
  camera->GetComponent<FreeCamera>()->SetEnabled(false);  // posed along the path, not flown
  camera->GetComponent<Camera>()->depth = 10;              // drawn instead of the player's view
  GameObject* storm = GameObject::Find("Storm");
  Rain* rain = storm != nullptr ? storm->GetComponent<Rain>() : nullptr;
  if (rain != nullptr) rain->StartRainRPC();
  // The storm hangs above the camera, where the rain follows the player.
  auto poseCamera = [&](const glm::vec3& eye, const glm::vec3& target) {
    camera->transform().SetPosition(eye);
    camera->transform().LookAt(target);
    if (rain != nullptr) storm->transform().SetPosition(eye + rain->offset);
  };

  // LURK_BENCH_SHOTS=DIR: the first frame of every leg also as a PNG there, to see what is measured.
  const char* shots = std::getenv("LURK_BENCH_SHOTS");
  for (const bool high : {true, false}) {
    if (GameSettings::Instance) GameSettings::Instance->SetAdvancedGraphics(high);
    std::vector<double> frameMs, submitMs, prepareMs, cpuMs;
    for (int warm = 0; warm < 3; ++warm) {
      engine.Tick(1.0f / 60);
      render->OnAnimate(1.0f / 60);
      const auto start = Clock::now();
      render->OnRender();
      glFinish();
      if (high && warm == 0)
        std::printf("%s_first_frame_ms: %.1f ms\n", level.c_str(),
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    for (std::size_t l = 0; l < legCount; ++l) {
      const Leg& leg = legs[l];
      for (int f = 0; rain != nullptr && f < RAIN_FALL_FRAMES; ++f) {
        poseCamera(leg.eye, leg.target);
        render->OnAnimate(1.0f / 60);
      }
      for (int f = 0; f < FRAMES_PER_LEG; ++f) {
        // A slow walk towards the target, the way a player looks round a room.
        const float t = 0.05f * static_cast<float>(f);
        const glm::vec3 eye = leg.eye + (leg.target - leg.eye) * t;
        poseCamera(eye, leg.target);
        engine.Tick(1.0f / 60);
        poseCamera(eye, leg.target);  // where the game's own updates put the storm back over the player
        render->OnAnimate(1.0f / 60);
        const auto start = Clock::now();
        const double cpuStart = ThreadCpuMs();
        const double processStart = ProcessCpuMs();
        render->OnRender();
        const double cpuEnd = ThreadCpuMs();
        glFinish();
        cpuMs.push_back(ProcessCpuMs() - processStart);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        submitMs.push_back(cpuEnd - cpuStart);
        prepareMs.push_back(render->stats().prepareMs);
        if (shots != nullptr && f == 0) {
          const std::string file = std::string(shots) + "/" + level + (high ? "" : "_low") + "_" + std::to_string(l) + ".png";
          if (!render->Screenshot(file, error)) std::fprintf(stderr, "hospital frame bench: %s\n", error.c_str());
        }
      }
    }
    const char* tier = high ? "" : "_low";
    const char* name = level.c_str();
    std::printf("%s_frame%s_ms: %.2f ms\n", name, tier, Percentile(frameMs, 0.5));
    std::printf("%s_frame_p95%s_ms: %.2f ms\n", name, tier, Percentile(frameMs, 0.95));
    std::printf("%s_frame_max%s_ms: %.2f ms\n", name, tier, *std::max_element(frameMs.begin(), frameMs.end()));
    std::printf("%s_submit%s_ms: %.3f ms\n", name, tier, Percentile(submitMs, 0.5));
    std::printf("%s_prepare%s_ms: %.3f ms\n", name, tier, Percentile(prepareMs, 0.5));
    std::printf("%s_frame_cpu%s_ms: %.2f ms\n", name, tier, Percentile(cpuMs, 0.5));
    std::printf("%s_draw_calls%s: %d count\n", name, tier, render->stats().drawCalls);
    std::printf("%s_triangles%s: %lld count\n", name, tier, static_cast<long long>(render->stats().triangles));
  }
  // The hospital's static light baked again, without a cache and then from one.
  const LevelBuilder* builder = GameObject::Find("Hospital") ? GameObject::Find("Hospital")->GetComponent<LevelBuilder>() : nullptr;
  if (builder != nullptr) {
    std::vector<BakeLight> lights;
    for (const Light* l : Light::enabledLights()) {
      if (!l->bakeGroup.empty() && l->type == LightType::Point)
        lights.push_back({l->transform().position(), {l->color.r, l->color.g, l->color.b}, l->intensity, l->range, l->bakeGroup});
    }
    const std::filesystem::path cache = std::filesystem::temp_directory_path() / "lurk-hospital-bake-bench";
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    for (const char* name : {"bake_ms", "bake_cached_ms"}) {
      std::vector<LevelSurface> surfaces = BuildLevelSurfaces(builder->geometry());
      const auto start = Clock::now();
      BakeLevelLight(builder->geometry(), lights, surfaces, cache);
      std::printf("%s: %.1f ms\n", name, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::filesystem::remove_all(cache, ignored);
  }
  std::error_code ignored;
  std::filesystem::remove_all(prefsDir, ignored);
  return 0;
}
