#pragma once
// The menu scene as a player meets it: loaded from content/scenes/menu.json with the UI and
// scripted input in the frame, clicked at its buttons' screen positions and driven with keys.
#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/UiController.h"
#include "game/core/tests/GameTestSupport.h"

namespace lurk {

class MenuTest : public GameTest {
 protected:
  static constexpr int WIDTH = 1280, HEIGHT = 720;

  // devices: the input also reads SDL's devices (a virtual game controller in a test).
  explicit MenuTest(bool devices = false) : input(devices) {
    SceneManager::SetBuildScenes({"menu", "hospital", "farm", "tunnels"});
    ui.SetScreenSize(WIDTH, HEIGHT);
    Input::state().Reset();
    Input::state().SetScreenSize(WIDTH, HEIGHT);
    AddSystems();
  }
  // A new process on the same preference store.
  void Restart() {
    engine.reset();
    engine = std::make_unique<Engine>();
    prefs = std::make_unique<Preferences>(prefsDir);
    GameSettings::SetPreferenceStore(prefs.get());
    AddSystems();
  }
  void AddSystems() {
    engine->AddSystem(&input, -100);
    engine->AddSystem(&animation);
    engine->AddSystem(&ui, 0);
    engine->AddSystem(&audio);
  }
  ~MenuTest() override { engine.reset(); }

  void LoadMenu() {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadNow("menu", error)) << error;
    Frames(1);
  }

  GameObject* Object(const std::string& path) {
    GameObject* o = scene().Find(path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  CanvasGroup* Panel(const std::string& name) { return Object("Canvas/" + name)->GetComponent<CanvasGroup>(); }
  bool Open(const std::string& name) { return UiController::IsOpen(*Panel(name)); }

  // A mouse click at the middle of the element on screen, then a frame.
  void Click(const std::string& path, int pointer = PointerEventData::MOUSE_POINTER) {
    GameObject* o = Object(path);
    if (!o) return;
    ui.BuildDrawList();
    const UiRect r = o->GetComponent<RectTransform>()->GetScreenRect();
    ui.PointerDown(pointer, r.x + r.width / 2, r.y + r.height / 2);
    ui.PointerUp(pointer, r.x + r.width / 2, r.y + r.height / 2);
    Frames(1);
  }

  // Input lines ("key down Escape") played from the next frame on, one line per frame.
  void Play(const std::vector<std::string>& lines) {
    std::string text;
    std::int64_t frame = Time::frameCount() + 1;
    for (const std::string& line : lines) text += "frame " + std::to_string(frame++) + " " + line + "\n";
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(text, "test", Input::state().bindings(), timeline, error)) << error;
    input.SetTimeline(std::move(timeline));
    Frames(static_cast<int>(lines.size()) + 1);
  }
  void Key(const std::string& key) { Play({"key down " + key, "key up " + key}); }

  InputSystem input;
  PhysicsSystem physics;
  NavSystem nav;
  AnimationSystem animation;
  UiSystem ui;
  AudioSystem audio{nullptr};
};

}  // namespace lurk
