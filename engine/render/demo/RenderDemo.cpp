// A small room to look at: a flashlight cone with its shadow, a lamp, a glowing box, fog,
// dust, 3D text and a UI panel. Writes one frame as a PNG: render_demo [out.png]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiDrawList.h"

using namespace lurk;

namespace {

// Places a cube by its centre and full size. Each box gets a new material of its own, so coloring
// one or making it glow leaves the others alone.
MeshRenderer* Box(Scene& scene, const char* name, glm::vec3 at, glm::vec3 size, Color color) {
  GameObject* o = scene.CreateObject(name);
  o->transform().localPosition = at;
  o->transform().localScale = size;
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = Primitives::Get(PrimitiveType::Cube);
  r->SetSharedMaterial(std::make_shared<Material>(name));
  r->material()->color = color;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : "render_demo.png";
  // Must run before SDL starts its video subsystem. The final 0 keeps a driver that is already set
  // in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Engine engine;
  std::string error;
  RenderSystem::Options options;
  options.window.width = 960;
  options.window.height = 540;
  options.window.offscreen = true;
  auto system = RenderSystem::Create(options, error);
  if (!system) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return 1;
  }
  engine.AddSystem(system.get(), RenderSystem::ORDER);
  QualitySettings::antiAliasing = 4;
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.02f, 0.02f, 0.03f, 1};
  RenderSettings::fogStartDistance = 2.0f;
  RenderSettings::fogEndDistance = 16.0f;
  RenderSettings::ambientLight = {0.05f, 0.05f, 0.06f, 1};
  // Has to come before the _EmissionSum change below, which it would otherwise put back to 1.
  Shader::ResetGlobals();

  Scene& scene = engine.ActiveScene();
  Color wall{0.7f, 0.68f, 0.6f, 1};
  // The room's surfaces are 0.1 thick, so centres are offset by half of that: the floor's top is
  // at -0.05 + 0.05 = 0 and the ceiling's underside at 3.05 - 0.05 = 3. Both run from z = 6 - 7 =
  // -1 to 13, with the camera inside at z = 0.
  Box(scene, "Floor", {0, -0.05f, 6}, {6, 0.1f, 14}, {0.5f, 0.5f, 0.5f, 1});
  Box(scene, "Ceiling", {0, 3.05f, 6}, {6, 0.1f, 14}, wall);
  Box(scene, "Left Wall", {-3, 1.5f, 6}, {0.1f, 3, 14}, wall);
  Box(scene, "Right Wall", {3, 1.5f, 6}, {0.1f, 3, 14}, wall);
  // Centre height is half the box height, so the crate rests on the floor at y = 0; the battery
  // below follows the same rule with 0.15 and 0.3.
  Box(scene, "Crate", {0.4f, 0.5f, 3.5f}, {0.8f, 1.0f, 0.8f}, {0.55f, 0.35f, 0.2f, 1});
  MeshRenderer* battery = Box(scene, "Battery", {-1.6f, 0.15f, 4.0f}, {0.2f, 0.3f, 0.2f}, {0.2f, 0.2f, 0.25f, 1});
  battery->material()->glowColor = {1.0f, 0.8f, 0.3f, 1};
  // Enabled on this material and not through Shader::EnableKeyword, which would switch it on
  // globally.
  battery->material()->EnableKeyword("GLOW_ON");
  Shader::SetGlobalFloat("_EmissionSum", 1.7f);
  // Spans y 2.85 to 2.95, just under the ceiling at 3. The base color is black, so the shade's
  // look comes from its emission.
  MeshRenderer* lampShade = Box(scene, "Lamp", {1.8f, 2.9f, 9}, {0.5f, 0.1f, 0.5f}, Color::Black());
  lampShade->material()->emissionColor = {1.0f, 0.9f, 0.6f, 1};

  GameObject* cameraObject = scene.CreateObject("Camera");
  cameraObject->tag = "MainCamera";
  cameraObject->transform().localPosition = {0, 1.6f, 0};
  cameraObject->transform().localRotation = Rotation::Euler({8, 0, 0});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->fieldOfView = 65;
  camera->nearClipPlane = 0.05f;
  auto* post = cameraObject->AddComponent<PostProcess>();
  post->bloom = post->vignette = true;
  post->bloomThreshold = 0.6f;
  post->vignetteIntensity = 0.5f;

  // Created under the camera's transform, so the position and angles below are relative to the
  // camera, and its downward tilt adds to the camera's 8 degrees.
  GameObject* torch = scene.CreateObject("Flashlight", &cameraObject->transform());
  // The offset to the side and below matters for the picture: a light exactly at the eye would
  // hide its shadows behind the objects that cast them.
  torch->transform().localPosition = {0.25f, -0.25f, 0.2f};
  torch->transform().localRotation = Rotation::Euler({12, -3, 0});
  auto* beam = torch->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->range = 14;
  beam->spotAngle = 45;
  beam->intensity = 2.0f;
  beam->shadows = true;
  beam->color = {1.0f, 0.95f, 0.85f, 1};

  GameObject* lamp = scene.CreateObject("Lamp Light");
  // Sits 0.25 below the shade's underside (2.85 - 2.6), so the light is outside the box that
  // represents it.
  lamp->transform().localPosition = {1.8f, 2.6f, 9};
  auto* lampLight = lamp->AddComponent<Light>();
  lampLight->range = 6;
  lampLight->color = {1.0f, 0.85f, 0.6f, 1};

  GameObject* dust = scene.CreateObject("Dust");
  dust->transform().localPosition = {0, 1.5f, 4};
  auto* dustSystem = dust->AddComponent<ParticleSystem>();
  // Assigning the preset replaces the whole settings struct, so the emission rate has to be
  // changed after it.
  dustSystem->settings = ParticleSettings::Preset(ParticlePreset::Dust);
  dustSystem->settings.emissionRate = 200;
  dustSystem->Play();

  GameObject* sign = scene.CreateObject("Sign");
  // The left wall's inner face is at x = -3 + 0.05 = -2.95, so the text floats 0.05 in front of it
  // instead of being buried or flickering against it.
  sign->transform().localPosition = {-2.9f, 1.8f, 6};
  // Turns the sign's forward into the wall, because text reads correctly from the side its forward
  // points away from, here the room.
  sign->transform().localRotation = Rotation::Euler({0, -90, 0});
  auto* text = sign->AddComponent<TextMesh>();
  text->text = "WARD 3";
  text->fontSize = 6;
  text->anchor = TextAnchor::MiddleCenter;
  text->color = {0.8f, 0.1f, 0.1f, 1};

  UiDrawList ui;
  ui.screenWidth = 960;
  ui.screenHeight = 540;
  // A half-transparent black panel of 320 x 50, with a 20 pixel margin to x = 0 and to y = 540.
  // The 30 x 30 yellow square added next is inset by 10 on three sides.
  ui.quads.push_back({20, 470, 340, 520, 0, 0, 1, 1, 0, 0, 0, 0.6f, nullptr});
  ui.quads.push_back({30, 480, 60, 510, 0, 0, 1, 1, 0.9f, 0.8f, 0.2f, 1.0f, nullptr});
  system->SetUiDrawList(&ui);

  // Thirty fixed steps of 1/30 make one simulated second, so dust has time to appear before the
  // capture, and the time simulated doesn't depend on the machine's speed.
  for (int i = 0; i < 30; ++i) engine.Tick(1.0f / 30.0f);
  if (!system->Screenshot(out, error)) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("render_demo: wrote %s (%d draws visible, %d draw calls)\n", out.c_str(), system->stats().visibleDraws,
              system->stats().drawCalls);
  return 0;
}
