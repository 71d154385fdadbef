// The frame loop's own cost: one Update call on each of 10,000 behaviours, and one resume of
// each of 1,000 running routines, per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace {

struct Ticker : lurk::Behaviour {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Looper : lurk::Behaviour {
  int resumes = 0;
  lurk::Routine Loop() {
    for (;;) {
      ++resumes;
      co_await lurk::NextFrame();
    }
  }
};

// Median nanoseconds of one frame over `frames` frames.
double MedianFrameNs(lurk::Engine& engine, int frames) {
  lurk::Time::SetFixedDeltaTime(1.0f / 60);
  std::vector<double> ns;
  for (int i = 0; i < frames; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.Tick(1.0f / 60);
    const auto t1 = std::chrono::steady_clock::now();
    ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
  }
  std::sort(ns.begin(), ns.end());
  return ns[ns.size() / 2];
}

}  // namespace

int main() {
  const int FRAMES = 300;
  double emptyFrame, updateFrame, routineFrame;
  {
    lurk::Engine engine;
    MedianFrameNs(engine, 10);
    emptyFrame = MedianFrameNs(engine, FRAMES);
  }
  {
    lurk::Engine engine;
    for (int i = 0; i < 10000; ++i) engine.ActiveScene().CreateObject("T")->AddComponent<Ticker>();
    MedianFrameNs(engine, 10);
    updateFrame = MedianFrameNs(engine, FRAMES);
  }
  {
    lurk::Engine engine;
    for (int i = 0; i < 1000; ++i) {
      auto* l = engine.ActiveScene().CreateObject("R")->AddComponent<Looper>();
      l->SetEnabled(false);  // routines only: no Update calls in the figure
      l->StartRoutine(l->Loop());
    }
    MedianFrameNs(engine, 10);
    routineFrame = MedianFrameNs(engine, FRAMES);
  }
  // Every frame has one fixed step, so each behaviour gets FixedUpdate, Update and LateUpdate:
  // the figure is per call.
  std::printf("frame_update_call_ns: %.1f ns\n", (updateFrame - emptyFrame) / (10000.0 * 3));
  std::printf("frame_routine_resume_ns: %.1f ns\n", (routineFrame - emptyFrame) / 1000.0);
  return 0;
}
