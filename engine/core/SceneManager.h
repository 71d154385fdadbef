#pragma once
// Loads scenes from data files by build index or by name, at once or asynchronously with
// held-back activation. Scene files live under <content root>/scenes/<name>.json.
#include <memory>
#include <string>
#include <vector>

namespace lurk {

class Scene;

class AsyncOperation {
 public:
  // While false the loaded scene waits at progress 0.9 instead of replacing the current one.
  bool allowSceneActivation = true;
  float progress() const { return _progress; }
  bool isDone() const { return _done; }
  bool failed() const { return !_error.empty(); }
  const std::string& error() const { return _error; }

 private:
  friend class Engine;
  friend class SceneManager;
  friend std::shared_ptr<AsyncOperation> MakeLoadOperation(const std::string&);
  std::string _file;
  std::string _name;
  int _buildIndex = -1;
  std::unique_ptr<Scene> _staged;
  float _progress = 0;
  bool _done = false;
  std::string _error;
};

class SceneManager {
 public:
  // Scene names in build order: index i loads <root>/scenes/<names[i]>.json.
  static void SetBuildScenes(std::vector<std::string> names);
  static const std::vector<std::string>& BuildScenes();
  static void SetContentRoot(const std::string& directory);
  static const std::string& ContentRoot();
  // The file a scene name stands for; a name ending in .json is taken as a path.
  static std::string FileFor(const std::string& name);
  static int BuildIndexOf(const std::string& name);  // -1 when not a build scene

  // Loads and activates before returning (start-up, tests). On failure the current scene
  // stays and `error` says why.
  static bool LoadNow(const std::string& nameOrFile, std::string& error);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrFile);
  static Scene& GetActiveScene();
  static void ReloadActiveScene();
};

}  // namespace lurk
