#pragma once
// A level built offscreen with the free camera (its spot light included) posed at named
// viewpoints, for looking at the building: the level views tool writes the pictures, the
// picture test checks what must stay lit and what must stay dark.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Preferences.h"
#include "engine/render/RenderSystem.h"

namespace lurk {

class GameObject;

struct Viewpoint {
  std::string name;
  glm::vec3 eye;
  glm::vec3 target;
  bool powerCut = false;  // the building's lights out, as the power cut leaves them
};

// The named views of the hospital (eyes at standing height: 1.6 m over the floor; the first
// floor is at 3.4 m) or of the test range.
const std::vector<Viewpoint>& LevelViewpoints(const std::string& level);

class LevelViewer {
 public:
  // Builds `level` (a folder under content/levels/) with the level's own light (low ambient
  // light and fog); check ok() and error().
  LevelViewer(const std::string& level, int width, int height);
  ~LevelViewer();
  LevelViewer(const LevelViewer&) = delete;
  LevelViewer& operator=(const LevelViewer&) = delete;
  bool ok() const { return _camera != nullptr; }
  const std::string& error() const { return _error; }
  // The picture from a viewpoint as a PNG.
  bool Save(const Viewpoint& view, const std::string& file);

 private:
  Engine _engine;
  PhysicsSystem _physics;
  NavSystem _nav;
  Preferences _prefs;
  std::unique_ptr<RenderSystem> _render;
  GameObject* _camera = nullptr;
  std::string _error;
};

}  // namespace lurk
