#pragma once
// A fresh engine, an empty preference store in a temporary directory and the process-wide
// device facts and graphics settings restored after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Preferences.h"
#include "game/GameComponents.h"
#include "game/core/GameSettings.h"

namespace lurk {

class GameTest : public ::testing::Test {
 protected:
  static constexpr float DT = 0.02f;

  GameTest() : _savedDevice(DeviceInfo::Current()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "lurk-game-XXXXXX").string();
    if (mkdtemp(pattern.data())) prefsDir = pattern;
    prefs = std::make_unique<Preferences>(prefsDir);
    InstallGame(ComponentRegistry::Global(), *prefs);
    Time::SetFixedDeltaTime(DT);
    DeviceInfo::Current().SetDeviceType(DeviceType::Desktop);
    DeviceInfo::Current().SetDisplay(1920, 1080, 60);
  }

  ~GameTest() override {
    engine.reset();
    GameSettings::SetPreferenceStore(nullptr);
    DeviceInfo::Current() = _savedDevice;
    QualitySettings::antiAliasing = 2;
    QualitySettings::anisotropicFiltering = AnisotropicFiltering::Enable;
    QualitySettings::renderScale = 1.0f;
    QualitySettings::shadowResolution = 1024;
    QualitySettings::bloom = true;
    GraphicsDevice::softwareRasterizer = false;
    QualitySettings::targetFrameRate = 60;
    QualitySettings::trilinearAnisotropicTextures = false;
    Screen::SetResolution(1920, 1080, false);
    std::error_code ignored;
    std::filesystem::remove_all(prefsDir, ignored);
  }

  Scene& scene() { return engine->ActiveScene(); }
  void Frames(int count, float dt = DT) {
    for (int i = 0; i < count; ++i) engine->Tick(dt);
  }
  // Frames until `seconds` of game time have passed.
  void Run(float seconds, float dt = DT) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
  // Frames until `done` holds or `seconds` pass; true when it held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // Whether a point lies on (within a hand's breadth of) the navigation mesh.
  static bool OnMesh(const glm::vec3& point) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(point, hit, 0.3f, NavMesh::AllAreas);
  }

  template <class T>
  T* Make(const std::string& name) {
    return scene().CreateObject(name)->AddComponent<T>();
  }
  GameSettings* MakeSettings() { return Make<GameSettings>("Settings"); }

  DeviceInfo _savedDevice;
  std::filesystem::path prefsDir;
  std::unique_ptr<Preferences> prefs;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
};

}  // namespace lurk
