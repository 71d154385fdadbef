// Feeds arbitrary bytes to the scene file reader, with one component type registered: what
// is not a scene is refused with a message, never a crash or a half-built scene.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"

namespace {

struct FuzzLamp : lurk::Behaviour {
  float range = 1;
  int count = 0;
  bool on = false;
  std::string label;
  glm::vec3 offset{0};
  lurk::Handle<lurk::GameObject> target;
  std::vector<lurk::Handle<FuzzLamp>> others;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lurk::Engine engine;
  static const bool registered = [] {
    lurk::ComponentRegistry::Global().Add<FuzzLamp>("Lamp", [](lurk::FieldSet<FuzzLamp>& f) {
      f.Field("range", &FuzzLamp::range).Field("count", &FuzzLamp::count).Field("on", &FuzzLamp::on);
      f.Field("label", &FuzzLamp::label).Field("offset", &FuzzLamp::offset).Field("target", &FuzzLamp::target);
      f.Field("others", &FuzzLamp::others);
    });
    lurk::SceneManager::SetContentRoot("/nonexistent/lurk-fuzz-content");  // prefabs are never found
    return true;
  }();
  (void)registered;
  lurk::Scene scene("fuzz");
  std::string error;
  if (!lurk::LoadSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", scene, error) &&
      error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  return 0;
}
