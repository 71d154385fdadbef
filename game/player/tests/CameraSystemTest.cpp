/*
 * Runs CameraSystem against a headless renderer and counts what the secondary cameras draw. The
 * fixture makes the renderer and adds it to the engine. The test then puts a marker mesh in front
 * of the main camera and later behind it, steps frames, and compares the sum of the feeds' render
 * counts.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/player/CameraSystem.h"

namespace lurk {
namespace {

class CameraSystemTest : public GameTest {
 protected:
  CameraSystemTest() {
    std::string error;
    RenderSystem::Options options;
    options.headless = true;
    render = RenderSystem::Create(options, error);
    engine->AddSystem(render.get(), RenderSystem::ORDER);
  }
  // The engine was given a raw pointer to render, and this class's members die before the base's,
  // so the engine has to go first.
  ~CameraSystemTest() override { engine.reset(); }

  std::unique_ptr<RenderSystem> render;
};

TEST_F(CameraSystemTest, SecondaryCamerasDrawInTurnOnlyWhileTheMarkerIsOnScreen) {
  GameObject* eye = scene().CreateObject("Main Camera");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  GameObject* marker = scene().CreateObject("Monitor");
  marker->transform().SetPosition({0, 0, 5});
  auto* screen = marker->AddComponent<MeshRenderer>();
  screen->mesh = RenderAssets::FindMesh("Cube");
  auto* system = Make<CameraSystem>("Camera System");
  system->meshTester = screen;
  std::vector<Camera*> feeds;
  for (int i = 0; i < 3; ++i) {
    Camera* feed = Make<Camera>("Feed " + std::to_string(i));
    feed->SetEnabled(false);  // drawn only when the system asks
    feeds.push_back(feed);
    system->cameras.emplace_back(feed);
  }
  Frames(8);
  EXPECT_EQ(feeds[0]->replacementShader, "Unlit");
  // Seven frames after the first the marker was seen in: each camera in turn.
  EXPECT_EQ(feeds[0]->renderCount() + feeds[1]->renderCount() + feeds[2]->renderCount(), 7);
  // Seven draws in turn over three cameras split 3, 2, 2.
  EXPECT_GE(feeds[0]->renderCount(), 2);
  EXPECT_GE(feeds[2]->renderCount(), 2);

  marker->transform().SetPosition({0, 0, -5});  // behind the viewer
  // Two frames let the system notice the marker is gone before the count is taken.
  Frames(2);
  const int before = feeds[0]->renderCount() + feeds[1]->renderCount() + feeds[2]->renderCount();
  Frames(5);
  EXPECT_EQ(feeds[0]->renderCount() + feeds[1]->renderCount() + feeds[2]->renderCount(), before);
}

}  // namespace
}  // namespace lurk
