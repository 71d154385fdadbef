/*
 * Gives each test its own engine, animation system and Figure/Arm/Hand chain, and advances them by
 * ticking the engine at a fixed rate. Events reach the probe through the method names registered
 * in SetUp, and the probe keeps them in order of arrival for the test to inspect.
 */
#pragma once
// Shared pieces of the animation tests: a live scene with a small jointed figure, and a
// behaviour that records the animation events it receives.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace lurk {

// Has one method for each form of event argument: none, int, float and string.
struct EventProbe : Behaviour {
  struct Call {
    std::string method;
    MethodArg arg;
    float animTime;  // Time::time() when it arrived
  };
  std::vector<Call> calls;
  void Step() { calls.push_back({"Step", {}, Time::time()}); }
  void Hit(int n) { calls.push_back({"Hit", n, Time::time()}); }
  void Scale(float f) { calls.push_back({"Scale", f, Time::time()}); }
  void Say(std::string s) { calls.push_back({"Say", std::move(s), Time::time()}); }
  int Count(const std::string& method) const {
    int n = 0;
    for (const Call& c : calls) n += c.method == method;
    return n;
  }
};

class AnimFixture : public testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterAnimComponents(r);
    r.Add<EventProbe>("EventProbe", [](FieldSet<EventProbe>& f) {
      f.Method("Step", &EventProbe::Step).Method("Hit", &EventProbe::Hit);
      f.Method("Scale", &EventProbe::Scale).Method("Say", &EventProbe::Say);
    });
    engine.ActivateScene(std::make_unique<Scene>("anim"));
    engine.AddSystem(&system);
    figure = engine.ActiveScene().CreateObject("Figure");
    arm = engine.ActiveScene().CreateObject("Arm", &figure->transform());
    hand = engine.ActiveScene().CreateObject("Hand", &arm->transform());
    // Offsets the hand from the arm's pivot, so that turning the arm also moves the hand in the
    // world.
    hand->transform().localPosition = glm::vec3(0, 0, 1);
  }
  // The system is a member declared after the engine and is therefore destroyed before it, so it
  // must be taken out of the engine first. The library is cleared because its contents are static
  // and would carry over into the next test.
  void TearDown() override {
    engine.RemoveSystem(&system);
    AnimationLibrary::Clear();
  }
  void Run(float seconds, float fps) {
    // Rounds to the nearest whole frame, so a product that lands just under a whole number does
    // not lose a tick: 2.2 s at 50 fps gives 110.
    const int frames = static_cast<int>(seconds * fps + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Tick(1.0f / fps);
  }

  Engine engine;
  AnimationSystem system;
  GameObject* figure = nullptr;
  GameObject* arm = nullptr;
  GameObject* hand = nullptr;
};

}  // namespace lurk
