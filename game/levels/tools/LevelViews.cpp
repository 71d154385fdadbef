// Renders a level offscreen from named viewpoints through the free camera (its spot light
// included) and writes one PNG per viewpoint, for looking at the building:
//
//   level_views [level] [output directory]     (defaults: hospital, the current directory)
//
// Run from the repository root (it reads content/).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/platform/Preferences.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "game/GameComponents.h"
#include "game/levels/FreeCamera.h"

namespace {

struct Viewpoint {
  const char* name;
  glm::vec3 eye;
  glm::vec3 target;
  bool powerCut = false;  // the building's lights out, as the power cut leaves them
};

// Eyes at standing height (1.6 m over the floor; the first floor is at 3.4 m).
const std::vector<Viewpoint> HOSPITAL = {
    {"reception", {15.5f, 1.6f, -32.5f}, {30, 1.0f, -37}},
    {"corpse_room", {44.5f, 1.6f, -25.5f}, {44.5f, 0.9f, -13.5f}},
    {"north_corridor", {2.5f, 1.6f, -11}, {30, 1.4f, -11}},
    {"main_stairwell", {15.5f, 1.6f, -25.5f}, {13.8f, 2.4f, -17}},
    {"ward_1", {3.5f, 5.0f, -4.5f}, {12, 3.9f, -2}},
    {"computer_room", {37.5f, 5.0f, -7.5f}, {33, 4.2f, -3}},
    {"north_corridor_power_cut", {2.5f, 1.6f, -11}, {30, 1.4f, -11}, true},
    {"ward_1_power_cut", {3.5f, 5.0f, -4.5f}, {12, 3.9f, -2}, true},
};
const std::vector<Viewpoint> TEST_RANGE = {
    {"hall", {3.5f, 1.6f, -4.5f}, {20, 1.2f, -11}},
    {"doors", {27, 1.6f, -10.5f}, {8, 1.0f, -11.8f}},
    {"lamp_room", {9.5f, 1.6f, -23.5f}, {3, 0.5f, -20}},
};

}  // namespace

int main(int argc, char** argv) {
  using namespace lurk;
  const std::string level = argc > 1 ? argv[1] : "hospital";
  const std::string outDir = argc > 2 ? argv[2] : ".";
  Engine engine;
  RenderSystem::Options options;
  options.window.offscreen = true;
  options.window.width = 960;
  options.window.height = 540;
  std::string error;
  auto render = RenderSystem::Create(options, error);
  if (!render) {
    std::fprintf(stderr, "level_views: %s\n", error.c_str());
    return 1;
  }
  PhysicsSystem physics;
  NavSystem nav;
  engine.AddSystem(render.get(), RenderSystem::ORDER);
  ComponentRegistry& registry = ComponentRegistry::Global();
  // The level's prefabs carry the game's own components, layers and sounds (doors, drawers).
  Preferences prefs{std::filesystem::path()};  // in memory only
  InstallGame(registry, prefs);

  // The level's light as its scene sets it: low ambient light and fog.
  const std::string scene = R"({ "objects": [
    { "name": "Render Settings", "components": [ { "type": "RenderSettings", "fog": true, "fogColor": [0.015, 0.015, 0.02],
      "fogStartDistance": 3, "fogEndDistance": 18, "ambientLight": [0.025, 0.025, 0.03] } ] },
    { "name": "Level", "components": [ { "type": "LevelBuilder", "level": ")" + level + R"(" } ] } ] })";
  if (!LoadSceneText(scene, "level_views", engine.ActiveScene(), error)) {
    std::fprintf(stderr, "level_views: %s\n", error.c_str());
    return 2;
  }
  GameObject* camera = InstantiatePrefab("free_camera", nullptr, error);
  if (!camera) {
    std::fprintf(stderr, "level_views: %s\n", error.c_str());
    return 2;
  }
  camera->GetComponent<FreeCamera>()->SetEnabled(false);  // posed here, not flown
  engine.Tick(1.0f / 60);
  for (const Viewpoint& v : level == "hospital" ? HOSPITAL : TEST_RANGE) {
    Shader::SetGlobalFloat(Shader::EMISSION_MULT, v.powerCut ? 0.0f : 1.0f);
    camera->transform().SetPosition(v.eye);
    camera->transform().LookAt(v.target);
    engine.Tick(1.0f / 60);
    const std::string file = outDir + "/" + level + "_" + v.name + ".png";
    if (!render->Screenshot(file, error)) {
      std::fprintf(stderr, "level_views: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
