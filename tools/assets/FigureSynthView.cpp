// lurk-figures-view: renders the generated figures offscreen, standing on generated ground
// in a torch beam, in a few poses of their clips, to look at:
//   lurk-figures-view [--content DIR] [--out DIR]   writes figures_<pose>.png
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/terrain/Terrain.h"

using namespace lurk;

// Returns 1 when the renderer, a prefab or a picture fails, with the reason on stderr, and 0 once
// the last picture is written.
int main(int argc, char** argv) {
  std::string content = "content", out = ".";
  // Options are read in pairs, so a last argument without a value is dropped, and a pair with an
  // unknown name is skipped without a message.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--content") content = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
  }
  // The final 0 keeps a driver already set in the environment, so the offscreen one is just the
  // default.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SceneManager::SetContentRoot(content);
  // The component types are registered here, ahead of the prefabs that are instantiated further
  // down.
  RegisterRenderComponents(ComponentRegistry::Global());
  RegisterAnimComponents(ComponentRegistry::Global());
  RegisterPhysicsComponents(ComponentRegistry::Global());
  Engine engine;
  std::string error;
  RenderSystem::Options options;
  options.window.width = 1280;
  options.window.height = 640;
  options.window.offscreen = true;
  auto render = RenderSystem::Create(options, error);
  if (!render) {
    std::fprintf(stderr, "lurk-figures-view: %s\n", error.c_str());
    return 1;
  }
  AnimationSystem animation;
  engine.AddSystem(&animation, 0);
  engine.AddSystem(render.get(), RenderSystem::ORDER);
  QualitySettings::antiAliasing = 4;
  RenderSettings::fog = true;
  RenderSettings::fogColor = {0.02f, 0.02f, 0.03f, 1};
  RenderSettings::fogStartDistance = 6;
  RenderSettings::fogEndDistance = 22;
  RenderSettings::ambientLight = {0.07f, 0.07f, 0.09f, 1};
  Shader::ResetGlobals();

  Scene& scene = engine.ActiveScene();
  GameObject* ground = scene.CreateObject("Ground");
  ground->SetActive(false);  // the ground is built when it wakes, with the fields below
  ground->transform().localPosition = {-20, -0.3f, -20};
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->seed = 5;
  terrain->size = {48, 48};
  terrain->cellsX = terrain->cellsZ = 48;
  terrain->hillHeight = 0.5f;
  terrain->hillScale = 12;
  ground->SetActive(true);

  struct Figure {
    const char* prefab;
    float x;
  };
  std::vector<Animator*> animators;
  // The order of this list is relied on later: animators[1] is taken to be the monster.
  for (Figure f : {Figure{"creature", -1.6f}, Figure{"monster", 0.0f}, Figure{"avatar", 1.7f}}) {
    GameObject* o = InstantiatePrefab(f.prefab, nullptr, error);
    if (!o) {
      std::fprintf(stderr, "lurk-figures-view: %s\n", error.c_str());
      return 1;
    }
    o->transform().localPosition = {f.x, 0, 0};
    o->transform().localRotation = Rotation::Euler({0, 200, 0});
    animators.push_back(o->GetComponent<Animator>());
  }

  GameObject* eye = scene.CreateObject("Camera");
  eye->transform().localPosition = {0.6f, 1.5f, -5.5f};
  eye->transform().localRotation = Rotation::Euler({4, -6, 0});
  auto* camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 55;
  // The torch is a child of the camera, so moving the eye for the last picture carries the beam
  // along.
  GameObject* torch = scene.CreateObject("Torch", &eye->transform());
  torch->transform().localPosition = {0.3f, -0.3f, 0};
  auto* beam = torch->AddComponent<Light>();
  beam->type = LightType::Spot;
  beam->range = 16;
  beam->spotAngle = 50;
  beam->intensity = 2.2f;
  beam->shadows = true;
  beam->color = {1.0f, 0.95f, 0.85f, 1};

  // A few short frames settle the animators on their poses, then the picture is saved.
  auto shoot = [&](const std::string& name) {
    // Three ticks of 0.0001 s add up to 0.0003 s, so the picture shows nearly the exact clip time
    // that Play was given.
    for (int i = 0; i < 3; ++i) engine.Tick(1e-4f);
    const std::string file = out + "/figures_" + name + ".png";
    if (!render->Screenshot(file, error)) {
      std::fprintf(stderr, "lurk-figures-view: %s\n", error.c_str());
      return false;
    }
    std::printf("lurk-figures-view: wrote %s\n", file.c_str());
    return true;
  };
  struct Pose {
    const char* name;
    const char* state;
    float time;  // normalised
  };
  // Two facings of five poses make ten pictures. At 200 degrees the plain pose name is used; at
  // 100 it gets "_side", as in figures_walk_side.png.
  for (float facing : {200.0f, 100.0f}) {
    for (Pose p : {Pose{"idle", "Idle", 0.1f}, Pose{"windup", "Attack", 0.43f}, Pose{"strike", "Attack", 0.59f},
                   Pose{"walk", "Walk", 0.25f}, Pose{"run", "Run", 0.25f}}) {
      for (Animator* a : animators) {
        a->transform().localRotation = Rotation::Euler({0, facing, 0});
        // A figure without this state is left in what it was playing, so it still appears in the
        // picture, though in another pose.
        if (a->HasState(0, p.state)) a->Play(p.state, 0, p.time);
      }
      if (!shoot(std::string(p.name) + (facing < 150 ? "_side" : ""))) return 1;
    }
  }
  // The monster alone at 10 m in the beam: its shape must read at that distance.
  for (Animator* a : animators)
    if (a->gameObject().name != "Monster") a->gameObject().SetActive(false);
  // The figures stand at z = 0, so z = -10 gives the 10 m. The heading of each figure is set again
  // below because the loop above left them side-on.
  eye->transform().localPosition = {0, 1.6f, -10};
  eye->transform().localRotation = Rotation::Euler({3, 0, 0});
  for (Animator* a : animators) a->transform().localRotation = Rotation::Euler({0, 160, 0});
  // Index 1 is the monster by the order of the prefab list; a change to that list must be followed
  // here.
  animators[1]->Play("Walk", 0, 0.3f);
  if (!shoot("monster_10m")) return 1;
  return 0;
}
