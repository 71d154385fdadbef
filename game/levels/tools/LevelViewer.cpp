/*
 * Builds one level in an offscreen engine and takes pictures of it from fixed viewpoints. The
 * constructor creates the renderer, registers the game's components, loads a scene made from text
 * and puts a camera in it; a failed step returns early with the camera still null, which is what
 * ok() tests. Save then poses that one camera, runs a frame and writes the screenshot, so
 * successive views share the same running scene.
 */
#include "game/levels/tools/LevelViewer.h"

#include <filesystem>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "game/GameComponents.h"
#include "game/levels/FreeCamera.h"

namespace lurk {

const std::vector<Viewpoint>& LevelViewpoints(const std::string& level) {
  static const std::vector<Viewpoint> hospital = {
      {"reception", {15.5f, 1.6f, -32.5f}, {30, 1.0f, -37}},
      {"corpse_room", {44.5f, 1.6f, -25.5f}, {44.5f, 0.9f, -13.5f}},
      {"north_corridor", {2.5f, 1.6f, -11}, {30, 1.4f, -11}},
      {"main_stairwell", {15.5f, 1.6f, -25.5f}, {13.8f, 2.4f, -17}},
      {"ward_1", {3.5f, 5.0f, -4.5f}, {12, 3.9f, -2}},
      {"computer_room", {37.5f, 5.0f, -7.5f}, {33, 4.2f, -3}},
      // From the first floor's north corridor through the opening into the nurses' station.
      {"nurses_station_opening", {24.0f, 5.0f, -10.3f}, {24, 4.4f, -18}},
      {"north_corridor_power_cut", {2.5f, 1.6f, -11}, {30, 1.4f, -11}, true},
      {"ward_1_power_cut", {3.5f, 5.0f, -4.5f}, {12, 3.9f, -2}, true},
  };
  static const std::vector<Viewpoint> testRange = {
      {"hall", {3.5f, 1.6f, -4.5f}, {20, 1.2f, -11}},
      {"doors", {27, 1.6f, -10.5f}, {8, 1.0f, -11.8f}},
      {"lamp_room", {9.5f, 1.6f, -23.5f}, {3, 0.5f, -20}},
  };
  // Only the exact name "hospital" gets the hospital views; another name, such as "farm", gets the
  // test range's.
  return level == "hospital" ? hospital : testRange;
}

LevelViewer::LevelViewer(const std::string& level, int width, int height) : _prefs(std::filesystem::path()) {
  RenderSystem::Options options;
  options.window.offscreen = true;
  options.window.width = width;
  options.window.height = height;
  _render = RenderSystem::Create(options, _error);
  if (!_render) return;
  _engine.AddSystem(_render.get(), RenderSystem::ORDER);
  // The level's prefabs carry the game's own components, layers and sounds (doors, drawers).
  InstallGame(ComponentRegistry::Global(), _prefs);
  const std::string scene = R"({ "objects": [
    { "name": "Render Settings", "components": [ { "type": "RenderSettings", "fog": true, "fogColor": [0.015, 0.015, 0.02],
      "fogStartDistance": 3, "fogEndDistance": 18, "ambientLight": [0.025, 0.025, 0.03] } ] },
    { "name": "Level", "components": [ { "type": "LevelBuilder", "level": ")" + level + R"(" } ] } ] })";
  if (!LoadSceneText(scene, "level views", _engine.ActiveScene(), _error)) return;
  GameObject* camera = InstantiatePrefab("free_camera", nullptr, _error);
  if (!camera) return;
  camera->GetComponent<FreeCamera>()->SetEnabled(false);  // posed here, not flown
  // Set only after the scene and the prefab have loaded, so ok() cannot be true for a half-built
  // level.
  _camera = camera;
  _engine.Tick(1.0f / 60);
}

LevelViewer::~LevelViewer() {
  // Members are destroyed in reverse order of declaration, so _render goes before _engine. Taking
  // it out first keeps the engine from holding a pointer to a destroyed system.
  if (_render) _engine.RemoveSystem(_render.get());
}

bool LevelViewer::Save(const Viewpoint& view, const std::string& file) {
  if (!ok()) return false;
  // The value is global and outlives the call, so it is written for lit views too; otherwise a
  // view saved after a power cut would stay dark. It and the pose come before the tick so that the
  // frame uses them.
  Shader::SetGlobalFloat(Shader::EMISSION_MULT, view.powerCut ? 0.0f : 1.0f);
  _camera->transform().SetPosition(view.eye);
  _camera->transform().LookAt(view.target);
  _engine.Tick(1.0f / 60);
  return _render->Screenshot(file, _error);
}

}  // namespace lurk
