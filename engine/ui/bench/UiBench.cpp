// The UI's cost per frame on a menu-like screen of about 200 elements: four panels in canvas
// groups, each with a title and 24 buttons (image + label). Measured over whole engine frames with the UI
// system in its render phase, so the controls' own per-frame work counts too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace lurk;

GameObject* Element(Scene& scene, const std::string& name, GameObject* parent, glm::vec2 position,
                    glm::vec2 size) {
  GameObject* o = scene.CreateObject(name, &parent->transform());
  auto* r = o->AddComponent<RectTransform>();
  r->anchoredPosition = position;
  r->sizeDelta = size;
  return o;
}

// Returns the labels, for the run that changes texts every frame.
std::vector<Label*> BuildScreen(Scene& scene) {
  GameObject* root = scene.CreateObject("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1280, 720};
  std::vector<Label*> labels;
  int elements = 1;  // objects with a rectangle, the canvas included
  for (int p = 0; p < 4; ++p) {
    GameObject* panel = Element(scene, "Panel", root, {-480.0f + 320 * p, 0}, {300, 700});
    panel->AddComponent<CanvasGroup>()->alpha = 0.9f;
    panel->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.8f};
    GameObject* title = Element(scene, "Title", panel, {0, 330}, {280, 30});
    title->AddComponent<Label>()->text = "Options";
    elements += 2;
    for (int b = 0; b < 24; ++b) {
      GameObject* button = Element(scene, "Button", panel, {0, 300.0f - 27 * b}, {280, 25});
      button->AddComponent<Image>();
      button->AddComponent<Button>();
      GameObject* text = Element(scene, "Text", button, {0, 0}, {260, 22});
      auto* label = text->AddComponent<Label>();
      label->text = "Option " + std::to_string(p * 24 + b) + ": Advanced graphics";
      label->alignment = TextAnchor::MiddleCenter;
      label->fontSize = 14;
      labels.push_back(label);
      elements += 2;  // the button with its image, and its label
    }
  }
  std::printf("# ui bench screen: %d elements\n", elements);
  return labels;
}

double MedianFrameUs(Engine& engine, int frames, const std::vector<Label*>* changing) {
  std::vector<double> us;
  for (int i = 0; i < frames; ++i) {
    if (changing != nullptr) {
      for (std::size_t l = 0; l < 10 && l < changing->size(); ++l) {
        (*changing)[l]->text = "00:0" + std::to_string(i % 10) + ":" + std::to_string(l);
      }
    }
    const auto t0 = std::chrono::steady_clock::now();
    engine.Tick(1.0f / 60);
    const auto t1 = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(us.begin(), us.end());
  return us[us.size() / 2];
}

}  // namespace

int main() {
  Time::SetFixedDeltaTime(1.0f / 60);
  Engine engine;
  UiSystem ui;
  ui.SetScreenSize(1920, 1080);
  engine.AddSystem(&ui);
  const std::vector<Label*> labels = BuildScreen(engine.ActiveScene());
  MedianFrameUs(engine, 20, nullptr);  // glyphs rasterised, layouts cached
  const double still = MedianFrameUs(engine, 300, nullptr);
  const double changing = MedianFrameUs(engine, 300, &labels);
  ui.BuildDrawList();
  std::vector<double> build;
  for (int i = 0; i < 300; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    ui.BuildDrawList();
    build.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(build.begin(), build.end());
  std::printf("ui_frame_us: %.1f us\n", still);
  std::printf("ui_draw_list_us: %.1f us\n", build[build.size() / 2]);
  std::printf("ui_frame_text_changes_us: %.1f us\n", changing);
  std::printf("ui_frame_quads: %zu quads\n", ui.drawList().quads.size());
  engine.RemoveSystem(&ui);
  return 0;
}
