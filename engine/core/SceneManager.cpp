/*
 * Turns a scene name or file path into a load operation and carries it through to activation.
 * LoadNow reads and activates in a single call, while LoadSceneAsync queues the operation for
 * Engine::ProcessLoads, which reads it into a staged scene and swaps that in once allowed. Both
 * read into a fresh Scene first, so a refused file leaves the active one in place. Names resolve
 * through the build list and content root held here, so set these before loading.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"

namespace lurk {

namespace {
std::vector<std::string> buildScenes;
std::string contentRoot = "content";

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "maps/ward.json" gives "ward"; a name without the .json ending comes back whole, slashes
// included.
std::string SceneNameOf(const std::string& nameOrFile) {
  if (!EndsWith(nameOrFile, ".json")) return nameOrFile;
  const size_t slash = nameOrFile.find_last_of('/');
  const std::string base = slash == std::string::npos ? nameOrFile : nameOrFile.substr(slash + 1);
  return base.substr(0, base.size() - 5);
}

}  // namespace

std::shared_ptr<AsyncOperation> MakeLoadOperation(const std::string& nameOrFile) {
  auto op = std::make_shared<AsyncOperation>();
  op->_file = SceneManager::FileFor(nameOrFile);
  op->_name = SceneNameOf(nameOrFile);
  // A path gets index -1 even when the same scene is in the build list.
  op->_buildIndex = EndsWith(nameOrFile, ".json") ? -1 : SceneManager::BuildIndexOf(nameOrFile);
  return op;
}

void SceneManager::SetBuildScenes(std::vector<std::string> names) { buildScenes = std::move(names); }
const std::vector<std::string>& SceneManager::BuildScenes() { return buildScenes; }
void SceneManager::SetContentRoot(const std::string& directory) { contentRoot = directory; }
const std::string& SceneManager::ContentRoot() { return contentRoot; }

std::string SceneManager::FileFor(const std::string& name) {
  if (EndsWith(name, ".json")) return name;
  return contentRoot + "/scenes/" + name + ".json";
}

// A name listed twice answers with its first index.
int SceneManager::BuildIndexOf(const std::string& name) {
  for (size_t i = 0; i < buildScenes.size(); ++i)
    if (buildScenes[i] == name) return static_cast<int>(i);
  return -1;
}

bool SceneManager::LoadNow(const std::string& nameOrFile, std::string& error) {
  auto op = MakeLoadOperation(nameOrFile);
  auto scene = std::make_unique<Scene>(op->_name, op->_buildIndex, op->_file);
  if (!LoadSceneFile(op->_file, *scene, error)) return false;
  Engine::Current().ActivateScene(std::move(scene));
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildScenes.size())) {
    // A bad index still yields an operation, already done and failed, so callers can poll it like
    // any other.
    auto op = std::make_shared<AsyncOperation>();
    op->_error = "no scene with build index " + std::to_string(buildIndex);
    op->_done = true;
    Log::Error(op->_error);
    return op;
  }
  return LoadSceneAsync(buildScenes[static_cast<size_t>(buildIndex)]);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& nameOrFile) {
  auto op = MakeLoadOperation(nameOrFile);
  Engine::Current().QueueLoad(op);
  return op;
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().ActiveScene(); }

void SceneManager::ReloadActiveScene() {
  Scene& s = GetActiveScene();
  if (s.path().empty()) {
    Log::Error("the active scene was not loaded from a file and cannot be reloaded");
    return;
  }
  // Loading by path sets the index to -1, so the old one is put back here, before ProcessLoads
  // hands it to the new Scene.
  LoadSceneAsync(s.path())->_buildIndex = s.buildIndex();
}

// Loads are read in the frame after the request and wait at 0.9 until activation is allowed;
// only the first pending load activates, in request order.
void Engine::ProcessLoads() {
  while (!_loads.empty()) {
    AsyncOperation& op = *_loads.front();
    // A scene staged in an earlier frame is not read again while it waits.
    if (!op._staged && !op._done) {
      auto scene = std::make_unique<Scene>(op._name, op._buildIndex, op._file);
      std::string error;
      if (!LoadSceneFile(op._file, *scene, error)) {
        op._error = error;
        op._done = true;
        Log::Error(error);
        // The queue may hold the last reference to the operation, so op must not be used after the
        // erase.
        _loads.erase(_loads.begin());
        continue;
      }
      op._staged = std::move(scene);
      op._progress = 0.9f;
    }
    // Returning also holds up the requests behind this one: they are not even read, and their
    // progress stays 0.
    if (!op.allowSceneActivation) return;
    ActivateScene(std::move(op._staged));
    op._progress = 1;
    op._done = true;
    _loads.erase(_loads.begin());
  }
}

}  // namespace lurk
