// Frame cost of a busy scene drawn offscreen at 1280 x 720: 2,000 meshes in a building of
// rooms, 16 lights (one the flashlight, with its shadow), fog, bloom and vignette.
// render_frame_ms is wall time until the picture is finished; render_submit_ms the CPU time
// the drawing thread spends in the frame's submission (GL driver work on that thread included);
// render_prepare_ms the renderer's own share of it. Prints `name: value unit` lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <ctime>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

using namespace lurk;
using Clock = std::chrono::steady_clock;

// CPU time of this thread only: waiting for the rasteriser's threads does not count.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  constexpr int WIDTH = 1280, HEIGHT = 720;
  std::string error;
  WindowOptions options;
  options.width = WIDTH;
  options.height = HEIGHT;
  options.offscreen = true;
  auto window = Window::Create(options, error);
  if (!window) {
    std::fprintf(stderr, "render bench: %s\n", error.c_str());
    return 1;
  }
  auto renderer = Renderer::Create(false, error);
  if (!renderer) {
    std::fprintf(stderr, "render bench: %s\n", error.c_str());
    return 1;
  }

  std::vector<std::unique_ptr<Material>> materials;
  for (int i = 0; i < 24; ++i) {
    auto m = std::make_unique<Material>("m" + std::to_string(i));
    m->color = {0.3f + 0.03f * static_cast<float>(i), 0.5f, 0.7f - 0.02f * static_cast<float>(i), 1.0f};
    if (i % 6 == 0) m->emissionColor = {0.4f, 0.35f, 0.2f, 1.0f};
    materials.push_back(std::move(m));
  }
  RenderFrame frame;
  frame.camera.position = {2.0f, 1.6f, 0.5f};
  frame.camera.farClip = 200.0f;
  frame.ambient = {0.15f, 0.15f, 0.17f, 1.0f};
  frame.fog = {true, {0.05f, 0.05f, 0.06f, 1.0f}, 5.0f, 60.0f};
  frame.post.enabled = frame.post.bloom = frame.post.vignette = true;

  // A building of 10 x 10 rooms, 4 m wide, with a door gap in every wall: floor and four
  // walls per room, and fifteen props (mostly boxes, some cylinders and balls) in each.
  auto add = [&](PrimitiveType type, const glm::vec3& at, const glm::vec3& size, std::size_t material) {
    auto mesh = Primitives::Get(type);
    glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), at), size);
    frame.draws.push_back({mesh.get(), materials[material % materials.size()].get(), model,
                           mesh->bounds().Transformed(model), true});
  };
  for (int rx = 0; rx < 10; ++rx) {
    for (int rz = 0; rz < 10; ++rz) {
      glm::vec3 o(static_cast<float>(rx) * 4.0f, 0.0f, static_cast<float>(rz) * 4.0f);
      std::size_t m = static_cast<std::size_t>(rx * 10 + rz);
      add(PrimitiveType::Cube, o + glm::vec3(2.0f, -0.05f, 2.0f), {4.0f, 0.1f, 4.0f}, m);
      add(PrimitiveType::Cube, o + glm::vec3(0.75f, 1.5f, 0.0f), {1.5f, 3.0f, 0.1f}, m + 1);
      add(PrimitiveType::Cube, o + glm::vec3(3.25f, 1.5f, 0.0f), {1.5f, 3.0f, 0.1f}, m + 1);
      add(PrimitiveType::Cube, o + glm::vec3(0.0f, 1.5f, 0.75f), {0.1f, 3.0f, 1.5f}, m + 2);
      add(PrimitiveType::Cube, o + glm::vec3(0.0f, 1.5f, 3.25f), {0.1f, 3.0f, 1.5f}, m + 2);
      for (int p = 0; p < 15; ++p) {
        PrimitiveType type = p % 10 == 0 ? PrimitiveType::Sphere : p % 5 == 0 ? PrimitiveType::Cylinder : PrimitiveType::Cube;
        glm::vec3 at = o + glm::vec3(0.6f + static_cast<float>(p % 4) * 0.9f, 0.25f, 0.6f + static_cast<float>(p / 4) * 0.9f);
        add(type, at, glm::vec3(0.35f), m + static_cast<std::size_t>(p));
      }
    }
  }
  for (int i = 0; i < 15; ++i) {
    frame.lights.push_back({LightType::Point, {static_cast<float>(i % 5) * 8.0f + 2.0f, 2.6f, static_cast<float>(i / 5) * 8.0f + 2.0f},
                            {0, 0, 1}, {1.0f, 0.9f, 0.7f, 1.0f}, 1.2f, 6.0f, 30.0f, false});
  }
  frame.lights.push_back({LightType::Spot, frame.camera.position, {0.3f, -0.3f, 1.0f}, Color::White(), 2.0f, 20.0f, 50.0f, true});

  std::vector<double> frameMs, submitMs, prepareMs;
  for (int i = 0; i < 80; ++i) {
    auto start = Clock::now();
    double cpuStart = ThreadCpuMs();
    renderer->Render(frame, WIDTH, HEIGHT);
    double cpuEnd = ThreadCpuMs();
    glFinish();
    auto done = Clock::now();
    if (i < 10) continue;  // shader compilation and first uploads
    submitMs.push_back(cpuEnd - cpuStart);
    prepareMs.push_back(renderer->stats().prepareMs);
    frameMs.push_back(std::chrono::duration<double, std::milli>(done - start).count());
  }
  std::printf("render_frame_ms: %.3f ms\n", Median(frameMs));
  std::printf("render_submit_ms: %.3f ms\n", Median(submitMs));
  std::printf("render_prepare_ms: %.3f ms\n", Median(prepareMs));
  std::printf("render_visible_draws: %d count\n", renderer->stats().visibleDraws);
  std::printf("render_draw_calls: %d count\n", renderer->stats().drawCalls);
  std::printf("render_triangles: %lld count\n", static_cast<long long>(renderer->stats().triangles));
  return 0;
}
