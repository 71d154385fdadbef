#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimationData.h"
#include "engine/core/Rotation.h"
#include "engine/anim/tests/AnimTestKit.h"

namespace lurk {
namespace {

// The arm swings from x = 0 to x = 1 over each clip; "step" loops with footfall events.
void RegisterClips() {
  auto add = [](const std::string& name, float length, WrapMode wrap, float fromX, float toX,
                std::vector<AnimationEvent> events) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = wrap;
    TransformCurve curve;
    curve.path = "Arm";
    curve.position = {{0, {fromX, 0, 0}}, {length, {toX, 0, 0}}};
    c->curves.push_back(curve);
    c->events = std::move(events);
    std::string error;
    ASSERT_TRUE(AnimationLibrary::RegisterClip(c, error)) << error;
  };
  add("idle", 1, WrapMode::Loop, 0, 0, {});
  add("walk", 1, WrapMode::Loop, 0, 1, {{0, "Step", {}}, {0.3f, "Hit", 7}, {0.75f, "Say", std::string("left")}});
  add("attack", 0.5f, WrapMode::Once, 2, 4, {{0.1f, "Hit", 1}, {0.5f, "Scale", 0.5f}});
  add("switch_on", 0.4f, WrapMode::Once, 0, 10, {{0.4f, "Step", {}}});
}

const char* CONTROLLER = R"({ "name": "Test",
  "parameters": [ { "name": "Walking", "type": "bool" }, { "name": "Attack", "type": "trigger" },
                  { "name": "Speed Mult", "type": "float", "default": 1 }, { "name": "Mode", "type": "int" },
                  { "name": "Dead", "type": "bool" }, { "name": "Fear", "type": "float" } ],
  "layers": [ { "name": "Base", "defaultState": "Idle",
    "states": [ { "name": "Idle", "clip": "idle" }, { "name": "Walk", "clip": "walk", "speedParameter": "Speed Mult" },
                { "name": "Attack", "clip": "attack" }, { "name": "Dead" }, { "name": "Switch On", "clip": "switch_on" },
                { "name": "Mode2" }, { "name": "Calm" }, { "name": "Afraid" } ],
    "transitions": [
      { "from": "any", "to": "Dead", "conditions": [ { "parameter": "Dead" } ] },
      { "from": "Idle", "to": "Walk", "conditions": [ { "parameter": "Walking" } ] },
      { "from": "Walk", "to": "Idle", "conditions": [ { "parameter": "Walking", "mode": "false" } ] },
      { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "Attack" } ] },
      { "from": "Attack", "to": "Idle", "exitTime": 1, "duration": 0.2 },
      { "from": "Idle", "to": "Mode2", "conditions": [ { "parameter": "Mode", "mode": "equals", "threshold": 2 } ] },
      { "from": "Mode2", "to": "Idle", "conditions": [ { "parameter": "Mode", "mode": "notEquals", "threshold": 2 } ] },
      { "from": "Idle", "to": "Afraid", "conditions": [ { "parameter": "Fear", "mode": "greater", "threshold": 0.5 } ] },
      { "from": "Afraid", "to": "Calm", "conditions": [ { "parameter": "Fear", "mode": "less", "threshold": 0.1 } ] } ] } ] })";

class AnimatorTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    RegisterClips();
    auto c = std::make_shared<AnimatorController>();
    std::string error;
    ASSERT_TRUE(ParseAnimatorController(CONTROLLER, "test.json", *c, error)) << error;
    probe = figure->AddComponent<EventProbe>();
    animator = figure->AddComponent<Animator>();
    animator->SetController(c);
  }
  std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
  float ArmX() const { return arm->transform().localPosition.x; }

  EventProbe* probe = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerIsConsumedByTheOneTransitionItFires) {
  animator->SetTrigger("Attack");
  EXPECT_TRUE(animator->GetBool("Attack"));
  engine.Tick(0.02f);
  EXPECT_EQ(State(), "Attack");
  EXPECT_FALSE(animator->GetBool("Attack"));
  // The attack plays out, fades back to idle by its exit time, and does not start again.
  Run(1.0f, 50);
  EXPECT_EQ(State(), "Idle");
  EXPECT_EQ(probe->Count("Hit"), 1);
  EXPECT_EQ(probe->Count("Scale"), 1);
  // A trigger no transition tests stays set until reset.
  animator->SetBool("Walking", true);
  animator->Play("Walk");
  animator->SetTrigger("Attack");
  Run(0.2f, 50);
  EXPECT_EQ(State(), "Walk");
  EXPECT_TRUE(animator->GetBool("Attack"));
  animator->ResetTrigger("Attack");
  EXPECT_FALSE(animator->GetBool("Attack"));
}

TEST_F(AnimatorTest, ExitTimeStartsACrossFadeThatBlendsBothPoses) {
  animator->Play("Attack");
  Run(0.52f, 50);  // the attack reaches its end (x = 4) and its exit time
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Idle");
  engine.Tick(0.1f);  // halfway through 0.2 s between x = 4 (held end) and idle's x = 0
  EXPECT_NEAR(ArmX(), 2.0f, 0.21f);
  engine.Tick(0.12f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_EQ(State(), "Idle");
  EXPECT_NEAR(ArmX(), 0, 1e-5f);
}

TEST_F(AnimatorTest, ConditionsOfEveryKindChooseTheirTransitions) {
  struct Case {
    std::function<void(Animator&)> set;
    std::string state;
  } cases[] = {
      {[](Animator& a) { a.SetBool("Walking", true); }, "Walk"},
      {[](Animator& a) { a.SetInteger("Mode", 2); }, "Mode2"},
      {[](Animator& a) { a.SetInteger("Mode", 3); }, "Idle"},
      {[](Animator& a) { a.SetFloat("Fear", 0.5f); }, "Idle"},  // greater is strict
      {[](Animator& a) { a.SetFloat("Fear", 0.6f); }, "Afraid"},
  };
  for (const Case& k : cases) {
    animator->Play("Idle", 0, 0);
    animator->SetBool("Walking", false);
    animator->SetInteger("Mode", 0);
    animator->SetFloat("Fear", 0);
    k.set(*animator);
    engine.Tick(0.02f);
    EXPECT_EQ(State(), k.state);
  }
  // Back the other way: notEquals, less and bool false.
  animator->Play("Mode2");
  animator->SetInteger("Mode", 1);
  engine.Tick(0.02f);
  EXPECT_EQ(State(), "Idle");
  animator->Play("Afraid");
  animator->SetFloat("Fear", 0.05f);
  engine.Tick(0.02f);
  EXPECT_EQ(State(), "Calm");
  animator->Play("Walk");
  animator->SetBool("Walking", false);
  engine.Tick(0.02f);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionsWinAndDoNotRestartTheirOwnState) {
  animator->SetBool("Walking", true);
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_GT(ArmX(), 0);
  animator->SetBool("Dead", true);
  engine.Tick(0.02f);
  EXPECT_EQ(State(), "Dead");
  EXPECT_EQ(ArmX(), 0);  // a state without a clip puts the arm back at its bound pose
  Run(0.5f, 50);
  EXPECT_EQ(State(), "Dead");
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);  // not re-entered
}

TEST_F(AnimatorTest, PlayAtNormalisedTimeOneShowsTheEndWithoutItsEvents) {
  animator->Play("Switch On", 0, 1);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Switch On"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 1);
  EXPECT_FLOAT_EQ(info.length, 0.4f);
  engine.Tick(0.02f);
  EXPECT_NEAR(ArmX(), 10, 1e-5f);
  EXPECT_EQ(probe->Count("Step"), 0);
  // Played normally it runs from the start and fires its end event once.
  animator->Play("Switch On", 0, 0);
  Run(1.0f, 50);
  EXPECT_EQ(probe->Count("Step"), 1);
  EXPECT_NEAR(ArmX(), 10, 1e-5f);
  // Play without a time leaves a state that already plays where it is.
  animator->Play("Walk", 0, 0.5f);
  animator->Play("Walk");
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, EventsFireOncePerCrossingAtAnyFrameRate) {
  // Walk loops over 1 s with events at 0, 0.3 and 0.75; in 2.6 s they are passed 3, 3 and 2
  // times, in time order, whether in small frames, frames ending on an event (10 fps lands on
  // 0.3) or one long frame.
  for (float fps : {10.0f, 30.0f, 60.0f, 144.0f, 1 / 2.6f}) {
    animator->SetBool("Walking", true);
    animator->Play("Walk", 0, 0);
    probe->calls.clear();
    Run(2.6f, fps);
    EXPECT_EQ(probe->Count("Step"), 3) << fps;
    EXPECT_EQ(probe->Count("Hit"), 3) << fps;
    EXPECT_EQ(probe->Count("Say"), 2) << fps;
    std::string order;
    for (const auto& c : probe->calls) order += c.method == "Say" ? 'Y' : c.method[0];
    EXPECT_EQ(order, "SHYSHYSH") << fps;
  }
}

// Destroys its object from an event, as a monster's last attack event might.
struct SelfDestroyer : Behaviour {
  void Step() { Destroy(&gameObject()); }
};

TEST_F(AnimatorTest, EventsCallTheRegisteredMethodsOfEnabledBehaviours) {
  EventProbe* second = figure->AddComponent<EventProbe>();
  EventProbe* disabled = figure->AddComponent<EventProbe>();
  disabled->SetEnabled(false);
  animator->SetBool("Walking", true);
  animator->Play("Walk", 0, 0);
  Run(0.8f, 50);
  for (EventProbe* p : {probe, second}) {
    ASSERT_EQ(p->calls.size(), 3u);
    EXPECT_EQ(p->calls[0].method, "Step");
    EXPECT_EQ(std::get<int>(p->calls[1].arg), 7);
    EXPECT_EQ(std::get<std::string>(p->calls[2].arg), "left");
  }
  EXPECT_TRUE(disabled->calls.empty());

  ComponentRegistry::Global().Add<SelfDestroyer>("SelfDestroyer", [](FieldSet<SelfDestroyer>& f) {
    f.Method("Step", &SelfDestroyer::Step);
  });
  figure->AddComponent<SelfDestroyer>();
  Handle<GameObject> alive(figure);
  Handle<EventProbe> first(probe);
  probe->calls.clear();
  // The next Step (at 1 s) destroys the figure in the middle of the events of its frame (Step,
  // then Hit at 1.3 s): the rest are dropped and the following frames go on.
  engine.Tick(0.15f);
  ASSERT_TRUE(alive);
  EXPECT_TRUE(probe->calls.empty());
  engine.Tick(0.4f);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(first);
  engine.Tick(0.02f);
}

TEST_F(AnimatorTest, SpeedsScaleTimeAndDeactivationStartsAfresh) {
  animator->SetBool("Walking", true);
  animator->Play("Walk", 0, 0);
  animator->SetFloat("Speed Mult", 2);
  animator->speed = 0.5f;
  engine.Tick(0.2f);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  EXPECT_NEAR(ArmX(), 0.2f, 1e-5f);
  // Disabling the component pauses it and keeps everything.
  animator->SetEnabled(false);
  engine.Tick(0.2f);
  animator->SetEnabled(true);
  EXPECT_EQ(State(), "Walk");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed Mult"), 2);
  // Deactivating the object returns it to the default state and parameters.
  figure->SetActive(false);
  figure->SetActive(true);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed Mult"), 1);
  // Unknown names and kinds are ignored.
  animator->SetFloat("Walking", 1);
  animator->SetBool("No Such", true);
  EXPECT_FALSE(animator->GetBool("Walking"));
}

TEST_F(AnimatorTest, ControllersBuiltInCodeThatDoNotValidateAreRefusedWithoutHarm) {
  auto broken = std::make_shared<AnimatorController>();
  broken->parameters.push_back({"On", AnimatorParameterType::Bool});
  broken->layers.emplace_back();  // a layer with no states
  animator->SetController(broken);
  animator->SetBool("On", true);
  animator->Play("Anything");
  engine.Tick(0.02f);
  EXPECT_FALSE(animator->GetBool("On"));
  EXPECT_EQ(State(), "");
  EXPECT_EQ(animator->layerCount(), 0);
}

}  // namespace
}  // namespace lurk
