/*
 * Checks when coroutines owned by a behaviour resume, finish and get stopped. StartRoutine runs
 * the body at once up to its first wait, and later parts run inside Engine::Tick, so a test starts
 * a routine, advances frames of 0.1 s and reads the Host's log or value. Stopping by handle,
 * stopping the lot, deactivating the object and destroying it are each covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace lurk {
namespace {

struct Host : Behaviour {
  std::vector<std::string> log;
  int value = 0;

  Routine Waits() {
    log.push_back("begin f" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("next f" + std::to_string(Time::frameCount()));
    co_await Seconds(0.3f);
    log.push_back("seconds f" + std::to_string(Time::frameCount()));
    // The condition reads value through this, so the Host must stay alive while the routine waits.
    co_await Until([this] { return value == 1; });
    log.push_back("until f" + std::to_string(Time::frameCount()));
    co_await EndOfFrame();
    log.push_back("end f" + std::to_string(Time::frameCount()));
  }

  // The name is taken by value, so the coroutine keeps its own copy across the wait; a reference
  // would rely on the caller's string living that long.
  Routine Inner(std::string name) {
    log.push_back(name + " in");
    co_await NextFrame();
    log.push_back(name + " out");
  }
  Routine Outer() {
    log.push_back("outer start");
    co_await Inner("a");
    log.push_back("after a");
    co_await Inner("b");
    log.push_back("outer done");
  }
  Routine Forever() {
    for (;;) {
      // Counts before waiting, so value is already 1 when StartRoutine returns and grows by one
      // per frame.
      ++value;
      co_await NextFrame();
    }
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  // Uses engine in its initialiser, so it must stay declared after it.
  Host* host = engine.ActiveScene().CreateObject("H")->AddComponent<Host>();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.1f);
  }
};

TEST_F(RoutineTest, WaitsResumeInOrder) {
  engine.Tick(0.1f);  // frame 1
  host->StartRoutine(host->Waits());
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin f1"}));
  Frames(1);  // frame 2: next frame
  Frames(3);  // 0.3 s later: frame 5
  // Frames 6 and 7 pass with value still 0, which shows that the condition really holds the
  // routine back.
  Frames(2);
  host->value = 1;
  Frames(1);  // frame 8: until, then end of the same frame
  EXPECT_EQ(host->log, (std::vector<std::string>{"begin f1", "next f2", "seconds f5", "until f8", "end f8"}));
}

TEST_F(RoutineTest, NestedRoutinesContinueTheCallerAtOnce) {
  host->StartRoutine(host->Outer());
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer start", "a in"}));
  Frames(1);
  // One frame ends the first inner routine, resumes the outer one and starts the second; no frame
  // is lost at the handover.
  EXPECT_EQ(host->log, (std::vector<std::string>{"outer start", "a in", "a out", "after a", "b in"}));
  Frames(1);
  EXPECT_EQ(host->log.back(), "outer done");
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  RoutineHandle h = host->StartRoutine(host->Forever());
  RoutineHandle nested = host->StartRoutine(host->Outer());
  EXPECT_TRUE(host->IsRunning(h));
  Frames(2);
  // One count at the start plus one for each of the two frames.
  EXPECT_EQ(host->value, 3);
  host->StopRoutine(h);
  EXPECT_FALSE(h);
  Frames(2);
  EXPECT_EQ(host->value, 3);
  EXPECT_FALSE(host->IsRunning(nested)) << "the nested chain finished on its own";
  host->StartRoutine(host->Forever());
  host->StartRoutine(host->Outer());
  host->StopAllRoutines();
  const size_t logged = host->log.size();
  Frames(3);
  // The new routine counted once on starting, 3 to 4, and was stopped before a frame could resume
  // it.
  EXPECT_EQ(host->value, 4);
  EXPECT_EQ(host->log.size(), logged);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesDisablingDoesNot) {
  host->StartRoutine(host->Forever());
  host->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(host->value, 3) << "a disabled behaviour's routines go on";
  host->gameObject().SetActive(false);
  Frames(2);
  host->gameObject().SetActive(true);
  Frames(2);
  // Activating the object again does not revive routines that were stopped when it went inactive.
  EXPECT_EQ(host->value, 3);
  host->gameObject().SetActive(false);
  EXPECT_FALSE(host->StartRoutine(host->Forever())) << "refused on an inactive object";
}

TEST_F(RoutineTest, FixedStepWaitAndFinishedHandle) {
  Time::SetFixedDeltaTime(0.05f);  // two fixed steps per 0.1 s frame
  struct Counter : Behaviour {
    int steps = 0;
    Routine Steps() {
      for (int i = 0; i < 3; ++i) {
        co_await NextFixedStep();
        ++steps;
      }
    }
  };
  auto* c = host->gameObject().AddComponent<Counter>();
  RoutineHandle h = c->StartRoutine(c->Steps());
  bool sawEnd = false;
  // The captured references live in the lambda object, not in the coroutine's frame. Keep it in a
  // named variable: calling a temporary lambda would leave h and sawEnd unusable after the first
  // wait.
  auto waiter = [&]() -> Routine {
    co_await Finished(h);
    sawEnd = true;
  };
  host->StartRoutine(waiter());
  Frames(1);
  EXPECT_EQ(c->steps, 2);
  Frames(1);
  // The third step falls in the second frame, and the waiter sees the routine finish within that
  // same frame.
  EXPECT_EQ(c->steps, 3);
  EXPECT_TRUE(sawEnd);
}

TEST_F(RoutineTest, DestroyedOwnerStopsItsRoutines) {
  host->StartRoutine(host->Forever());
  GameObject& o = host->gameObject();
  Destroy(&o);
  Frames(3);  // must not touch freed memory (checked under the sanitizers)
  SUCCEED();
}

}  // namespace
}  // namespace lurk
