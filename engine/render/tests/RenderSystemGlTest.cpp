// The render system with a real (offscreen) GL context: scene components in, PNG out.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/core/Engine.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"

namespace lurk {
namespace {

// Runs the whole path once with real drawing: a second camera fills a texture, the main camera
// draws a lit box and a screen showing that texture, and the saved PNG is read back to check
// single pixels.
TEST(RenderSystemGl, DrawsTheSceneAndItsMonitorAndSavesAScreenshot) {
  // The last argument 0 keeps a video driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Shader::ResetGlobals();
  RenderSettings::fog = false;
  // Ambient light is black, so brightness on the box can come from the lamp alone.
  RenderSettings::ambientLight = {0, 0, 0, 1};
  QualitySettings::antiAliasing = 1;
  Engine engine;
  std::string error;
  RenderSystem::Options options;
  options.window.width = 80;
  options.window.height = 60;
  options.window.offscreen = true;
  auto system = RenderSystem::Create(options, error);
  ASSERT_NE(system, nullptr) << error;
  engine.AddSystem(system.get(), RenderSystem::ORDER);
  EXPECT_EQ(Screen::width, 80);

  Scene& scene = engine.ActiveScene();
  GameObject* camObject = scene.CreateObject("Camera");
  camObject->AddComponent<Camera>();
  GameObject* box = scene.CreateObject("Box");
  box->transform().localPosition = {-0.8f, 0, 3};
  auto* renderer = box->AddComponent<MeshRenderer>();
  renderer->mesh = Primitives::Get(PrimitiveType::Cube);
  GameObject* lamp = scene.CreateObject("Lamp");
  lamp->transform().localPosition = {-0.8f, 0, 1.5f};
  lamp->AddComponent<Light>()->range = 4;

  // A security camera looking at a blue wall, shown on a screen beside the box.
  GameObject* monitorCam = scene.CreateObject("Monitor Camera");
  // Fifty metres up and looking level, this camera has none of the objects in view. The blue it
  // records is its own background colour.
  monitorCam->transform().localPosition = {0, 50, 0};
  auto* security = monitorCam->AddComponent<Camera>();
  security->backgroundColor = {0, 0, 1, 1};
  security->targetTexture = std::make_shared<Texture>(Texture::RenderTarget(8, 8));
  // Disabled, so its texture is filled by the explicit Render call below.
  security->SetEnabled(false);
  GameObject* screen = scene.CreateObject("Screen");
  screen->transform().localPosition = {0.8f, 0, 2};
  auto* screenRenderer = screen->AddComponent<MeshRenderer>();
  screenRenderer->mesh = Primitives::Get(PrimitiveType::Quad);
  // Unlit, so the texture's blue reaches the picture without depending on the lamp.
  screenRenderer->material()->unlit = true;
  screenRenderer->material()->mainTexture = security->targetTexture;

  // Rendered before the tick, so the texture already holds its picture when the main camera draws
  // the screen.
  security->Render();
  engine.Tick(0.02f);
  EXPECT_FALSE(system->headless());
  EXPECT_EQ(system->stats().visibleDraws, 2);

  std::string path = (std::filesystem::temp_directory_path() / "lurk_render_system.png").string();
  ASSERT_TRUE(system->Screenshot(path, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(w, 80);
  ASSERT_EQ(h, 60);
  // The image was loaded with 3 channels forced, hence the step of 3 bytes per pixel.
  auto at = [&](int x, int y) { return data + (y * w + x) * 3; };
  // The middle of the box's front face: its centre is at z = 3 and its half size is 0.5.
  glm::vec3 boxScreen = camObject->GetComponent<Camera>()->WorldToScreenPoint({-0.8f, 0, 2.5f});
  // Screen points count y from the bottom and image rows from the top, so the row is h - 1 - y.
  unsigned char* lit = at(static_cast<int>(boxScreen.x), h - 1 - static_cast<int>(boxScreen.y));
  EXPECT_GT(lit[0], 60) << "the lamp lights the box";
  glm::vec3 screenPoint = camObject->GetComponent<Camera>()->WorldToScreenPoint({0.8f, 0, 2});
  unsigned char* monitor = at(static_cast<int>(screenPoint.x), h - 1 - static_cast<int>(screenPoint.y));
  EXPECT_GT(monitor[2], 200) << "the monitor shows what its camera saw";
  EXPECT_LT(monitor[0], 30);
  stbi_image_free(data);
  std::filesystem::remove(path);

  // A resolution the game asks for reaches the window and the picture.
  Screen::SetResolution(40, 30, false);
  // The request is a static setting, and the window takes it over during the next tick.
  engine.Tick(0.02f);
  EXPECT_EQ(system->window()->width(), 40);
  // Detached before the locals go out of scope, since system is destroyed before engine.
  engine.RemoveSystem(system.get());
}

}  // namespace
}  // namespace lurk
