// Cost of the animation phase for 100 animators, each posing a 20-bone jointed figure with a
// looping walk (rotation keys on every bone, position keys on the hips) and footstep events.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Rotation.h"
#include "engine/core/Scene.h"

namespace {

constexpr int FIGURES = 100;
constexpr int BONES = 20;
// At the fixed step of 1/60 s this is 5 simulated seconds.
constexpr int FRAMES = 300;

// Sits on every figure as the receiver of the clips' "Step" events, so that delivering them is
// part of the measured cost.
struct Footsteps : lurk::Behaviour {
  int steps = 0;
  void Step() { ++steps; }
};

// Hips, then four limbs and a spine of bones hanging from it (paths "Hips/B1/B2"...).
std::vector<std::string> BuildFigure(lurk::Scene& scene, lurk::GameObject& root) {
  std::vector<std::string> paths;
  lurk::Transform* hips = &scene.CreateObject("Hips", &root.transform())->transform();
  paths.push_back("Hips");
  // The 19 bones besides the hips do not divide evenly by 5: perChain is 3 with 4 left over, so
  // the first four chains get 4 bones and the last gets 3, which is 16 + 3 = 19.
  const int chains = 5, perChain = (BONES - 1) / chains;
  for (int c = 0; c < chains; ++c) {
    lurk::Transform* parent = hips;
    std::string path = "Hips";
    for (int b = 0; b < perChain + (c < (BONES - 1) % chains ? 1 : 0); ++b) {
      const std::string name = "B" + std::to_string(c) + "_" + std::to_string(b);
      // The new bone becomes the parent of the next one, so each chain nests, and path grows in
      // step with it.
      parent = &scene.CreateObject(name, parent)->transform();
      parent->localPosition = glm::vec3(0, 0.2f, 0);
      path += "/" + name;
      paths.push_back(path);
    }
  }
  return paths;
}

// Builds a one-second loop with a curve for each path. The phase argument is added to the swing
// angle in degrees, not to the time, so clips with different phases hold different poses at the
// same moment.
lurk::AnimationClipRef Walk(const std::vector<std::string>& paths, const char* name, float phase) {
  auto clip = std::make_shared<lurk::AnimationClip>();
  clip->name = name;
  clip->length = 1;
  clip->wrapMode = lurk::WrapMode::Loop;
  for (size_t i = 0; i < paths.size(); ++i) {
    lurk::TransformCurve c;
    c.path = paths[i];
    // Alternates the tangent kind from bone to bone so that both ways of interpolating are
    // measured.
    c.tangent = i % 2 ? lurk::Tangent::Smooth : lurk::Tangent::Linear;
    const float a = 10.0f + static_cast<float>(i) + phase;
    // The first and last keys are equal, so the loop wraps without a jump. For the hips with phase
    // 0 the swing goes from 10 to -10 and back to 10 degrees.
    c.rotation = {{0, lurk::Rotation::Euler(a, 0, 0)}, {0.5f, lurk::Rotation::Euler(-a, 5, 0)}, {1, lurk::Rotation::Euler(a, 0, 0)}};
    if (i == 0) c.position = {{0, {0, 1, 0}}, {0.25f, {0, 1.05f, 0}}, {0.5f, {0, 1, 0}}, {0.75f, {0, 1.05f, 0}}, {1, {0, 1, 0}}};
    clip->curves.push_back(c);
  }
  clip->events = {{0, "Step", {}}, {0.5f, "Step", {}}};
  return clip;
}

}  // namespace

// Builds the figures, runs the frames and prints the median cost of one animation update in
// microseconds. It returns 1 if the controller does not validate.
int main() {
  // The method name given here has to match the function name in the clips' events, since that
  // text is all that links them.
  lurk::ComponentRegistry::Global().Add<Footsteps>("Footsteps", [](lurk::FieldSet<Footsteps>& f) {
    f.Method("Step", &Footsteps::Step);
  });
  lurk::Engine engine;
  // Called directly and not through an engine tick, so the timing covers the animation phase
  // alone.
  lurk::AnimationSystem system;
  lurk::Scene& scene = engine.ActiveScene();
  std::vector<lurk::Animator*> animators;
  std::shared_ptr<lurk::AnimatorController> controller;
  for (int i = 0; i < FIGURES; ++i) {
    lurk::GameObject* root = scene.CreateObject("Figure");
    const std::vector<std::string> paths = BuildFigure(scene, *root);
    // The controller is built once, from the first figure's paths, and shared by all animators.
    // This works because BuildFigure gives every figure the same bone names and nesting.
    if (!controller) {
      controller = std::make_shared<lurk::AnimatorController>();
      controller->parameters.push_back({"Running", lurk::AnimatorParameterType::Bool});
      lurk::AnimatorLayer layer;
      lurk::AnimatorState walk, run;
      walk.name = "Walk";
      walk.clip = Walk(paths, "walk", 0);
      run.name = "Run";
      run.clip = Walk(paths, "run", 20);
      run.speed = 1.5f;
      layer.states = {walk, run};
      lurk::AnimatorTransition toRun, toWalk;
      toRun.from = "Walk";
      toRun.to = "Run";
      toRun.conditions = {{"Running", lurk::ConditionMode::True, 0}};
      toRun.duration = 0.25f;
      toWalk.from = "Run";
      toWalk.to = "Walk";
      toWalk.conditions = {{"Running", lurk::ConditionMode::False, 0}};
      toWalk.duration = 0.25f;
      layer.transitions = {toRun, toWalk};
      controller->layers.push_back(layer);
      std::string error;
      if (!controller->Validate(error)) {
        std::fprintf(stderr, "anim bench: %s\n", error.c_str());
        return 1;
      }
    }
    root->AddComponent<Footsteps>();
    lurk::Animator* a = root->AddComponent<lurk::Animator>();
    a->SetController(controller);
    animators.push_back(a);
  }
  std::vector<double> us;
  // At frame 0 the even figures get Running true and the odd ones false, and every 60 frames the
  // two halves swap. The switching itself happens before the clock is read, so only the resulting
  // fades are timed.
  for (int frame = 0; frame < FRAMES; ++frame) {
    // Every figure switches gait now and then, so cross-fades are part of the figure.
    if (frame % 60 == 0)
      for (size_t i = 0; i < animators.size(); ++i) animators[i]->SetBool("Running", (frame / 60 + i) % 2 == 0);
    const auto t0 = std::chrono::steady_clock::now();
    system.OnAnimate(1.0f / 60);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  // Sorting puts the median in the middle (index 150 of 300), so a few slow frames do not shift
  // the result.
  std::sort(us.begin(), us.end());
  std::printf("anim_update_us: %.1f us\n", us[us.size() / 2]);
  return 0;
}
