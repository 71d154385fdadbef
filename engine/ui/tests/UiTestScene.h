#pragma once
// A live scene with one canvas and helpers to place elements on it, for the UI tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace lurk {

class UiTestScene : public ::testing::Test {
 protected:
  Engine engine;
  UiSystem ui;
  GameObject* root = nullptr;
  CanvasScaler* scaler = nullptr;

  void SetUp() override {
    ui.SetScreenSize(800, 600);
    root = engine.ActiveScene().CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 600};
  }

  // An element with a rectangle; by default centred on its parent at `position`.
  GameObject* Element(const std::string& name, GameObject* parent, glm::vec2 position,
                      glm::vec2 size, glm::vec2 anchorMin = {0.5f, 0.5f},
                      glm::vec2 anchorMax = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = engine.ActiveScene().CreateObject(name, &(parent ? parent : root)->transform());
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
  }
  // A whole-canvas panel with a canvas group and a background that takes input.
  GameObject* Panel(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = Element(name, parent, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    o->AddComponent<CanvasGroup>();
    o->AddComponent<Image>();
    return o;
  }
  CanvasGroup* Group(GameObject* o) { return o->GetComponent<CanvasGroup>(); }
};

}  // namespace lurk
