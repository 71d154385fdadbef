/*
 * Plays clips through the Animation and Animator components in scenes loaded from JSON text, then
 * checks the handle's pose, the playing state and the events received. LoadLever swaps in a new
 * scene and fills lever, handle and probe, so tests using it call it before touching those. Time
 * moves only through Run and Tick. The last tests cover refused files, where the message has to
 * point at the right file, line and column.
 */
#include "engine/anim/Animation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationData.h"
#include "engine/anim/Animator.h"
#include "engine/core/Rotation.h"
#include "engine/core/SceneLoader.h"
#include "engine/anim/tests/AnimTestKit.h"

namespace lurk {
namespace {

// A lever: an object with a "Handle" child, animated by clips read from files.
const char* LEVER_SCENE = R"({ "objects": [ { "name": "Lever", "components": [
    { "type": "EventProbe" },
    { "type": "Animation", "playAutomatically": false, "clip": "engine/anim/tests/data/lever_on.json",
      "clips": ["engine/anim/tests/data/lever_off.json", "engine/anim/tests/data/sway.json"] } ],
  "children": [ { "name": "Handle" } ] } ] })";

class AnimationTest : public AnimFixture {
 protected:
  // The text must describe a "Lever" with a "Handle" child, because the child is dereferenced at
  // once. The figure, arm and hand made by the fixture belong to the scene replaced here.
  Animation* LoadLever(const char* text = LEVER_SCENE) {
    auto scene = std::make_unique<Scene>("lever");
    std::string error;
    EXPECT_TRUE(LoadSceneText(text, "lever_scene.json", *scene, error)) << error;
    engine.ActivateScene(std::move(scene));
    lever = engine.ActiveScene().Find("Lever");
    handle = &lever->transform().Find("Handle")->gameObject();
    probe = lever->GetComponent<EventProbe>();
    return lever->GetComponent<Animation>();
  }
  // The size of the turn away from the rest rotation, in degrees; it carries no sign, so it cannot
  // tell one direction from the other.
  float HandleAngle() const { return Rotation::Angle(handle->transform().localRotation, Rotation::Identity()); }

  GameObject* lever = nullptr;
  GameObject* handle = nullptr;
  EventProbe* probe = nullptr;
};

TEST_F(AnimationTest, AClipThatPlaysOnceStopsAtItsEndAndHoldsIt) {
  Animation* a = LoadLever();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isPlaying());
  ASSERT_TRUE(a->Play("Lever Anim On"));
  EXPECT_TRUE(a->IsPlaying("Lever Anim On"));
  EXPECT_FALSE(a->IsPlaying("Lever Anim Off"));
  EXPECT_FLOAT_EQ(a->GetClip("Lever Anim On")->length, 0.5f);
  // 15 ticks reach the middle of the 0.5 s clip, hence 30 of its 60 degrees. The next run goes to
  // 0.75 s, past the end.
  Run(0.25f, 60);
  EXPECT_NEAR(HandleAngle(), 30, 0.5f);
  Run(0.5f, 60);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_NEAR(HandleAngle(), 60, 0.01f);
  EXPECT_EQ(probe->Count("Hit"), 1);  // its end event, once
  Run(0.5f, 60);
  EXPECT_EQ(probe->Count("Hit"), 1);
  EXPECT_NEAR(HandleAngle(), 60, 0.01f);
  // The other clip from its start; an unknown name is refused.
  EXPECT_TRUE(a->Play("Lever Anim Off"));
  // The refused call must not disturb the clip just started, which the run below confirms by
  // reaching 0 degrees.
  EXPECT_FALSE(a->Play("Lever Anim Sideways"));
  Run(0.6f, 60);
  EXPECT_NEAR(HandleAngle(), 0, 0.01f);
}

TEST_F(AnimationTest, LoopsGoOnUntilStoppedAndClampForeverKeepsPlaying) {
  Animation* a = LoadLever();
  a->Play("Sway");
  Run(2.2f, 50);
  EXPECT_TRUE(a->IsPlaying("Sway"));
  EXPECT_NEAR(handle->transform().localPosition.y, 0.4f, 1e-3f);
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
  Run(0.1f, 50);
  EXPECT_NEAR(handle->transform().localPosition.y, 0.4f, 1e-3f);  // a stopped clip leaves the pose
  // Overrides the wrap mode for this clip. In the test above the same clip stops by itself at its
  // end; here it holds the same 60 degrees but still counts as playing.
  a->SetWrapMode("Lever Anim On", WrapMode::ClampForever);
  a->Play("Lever Anim On");
  Run(1.0f, 50);
  EXPECT_TRUE(a->IsPlaying("Lever Anim On"));
  EXPECT_NEAR(HandleAngle(), 60, 0.01f);
}

TEST_F(AnimationTest, CrossFadeBlendsIntoTheNewClipAndStopsTheOld) {
  Animation* a = LoadLever();
  // On has to outlast its 0.5 s, or it would have stopped by 0.6 s and would no longer be playing
  // when the fade begins.
  a->SetWrapMode("Lever Anim On", WrapMode::ClampForever);
  a->Play("Lever Anim On");
  Run(0.6f, 50);  // held at 60 degrees
  a->SetWrapMode("Lever Anim Off", WrapMode::ClampForever);
  a->CrossFade("Lever Anim Off", 0.5f);
  // One large tick covers half of the 0.5 s fade, so the blend is 0.5 * 60 + 0.5 * 30 = 45
  // degrees.
  engine.Tick(0.25f);  // Off shows 30 degrees at half weight against On's 60
  EXPECT_NEAR(HandleAngle(), 45, 0.5f);
  EXPECT_TRUE(a->IsPlaying("Lever Anim On"));
  // Brings the total to 0.75 s, past the end of the fade, so On is dropped. Off is also past its
  // own motion but goes on playing because it is clamped.
  Run(0.5f, 50);
  EXPECT_FALSE(a->IsPlaying("Lever Anim On"));
  EXPECT_TRUE(a->IsPlaying("Lever Anim Off"));
  EXPECT_NEAR(HandleAngle(), 0, 0.01f);
}

// The scene text leaves out playAutomatically, so this also checks that it defaults to on: the
// clip is playing before any call to Play.
TEST_F(AnimationTest, PlayAutomaticallyStartsTheDefaultClipWhenEnabled) {
  Animation* a = LoadLever(R"({ "objects": [ { "name": "Lever", "components": [
      { "type": "EventProbe" }, { "type": "Animation", "clip": "engine/anim/tests/data/sway.json" } ],
    "children": [ { "name": "Handle" } ] } ] })");
  EXPECT_TRUE(a->IsPlaying("Sway"));
  Run(0.5f, 50);
  EXPECT_NEAR(handle->transform().localPosition.y, 1, 1e-3f);
}

TEST_F(AnimationTest, ControllersComeFromFilesThroughSceneFields) {
  auto scene = std::make_unique<Scene>("lever");
  std::string error;
  ASSERT_TRUE(LoadSceneText(R"({ "objects": [ { "name": "Lever", "components": [
      { "type": "EventProbe" }, { "type": "Animator", "controller": "engine/anim/tests/data/lever.json", "speed": 2 } ],
    "children": [ { "name": "Handle" } ] } ] })", "s.json", *scene, error)) << error;
  engine.ActivateScene(std::move(scene));
  Animator* animator = engine.ActiveScene().Find("Lever")->GetComponent<Animator>();
  // Set by hand because this test does not go through LoadLever, and HandleAngle reads this
  // member.
  handle = engine.ActiveScene().Find("Lever/Handle");
  ASSERT_NE(animator, nullptr);
  EXPECT_FLOAT_EQ(animator->speed, 2);
  animator->SetBool("On", true);
  // 15 ticks at speed 2 advance the clip by 0.6 s.
  Run(0.3f, 50);  // twice as fast: the 0.5 s clip is done
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("On"));
  EXPECT_NEAR(HandleAngle(), 60, 0.01f);
  EXPECT_EQ(engine.ActiveScene().Find("Lever")->GetComponent<EventProbe>()->Count("Hit"), 1);
}

// The clip's place may stand anywhere in the message, so these checks search for it and do not
// compare the beginning. The second load names a controller that does not exist.
TEST_F(AnimationTest, ScenesNamingABrokenClipAreRefusedWithTheClipsPlace) {
  auto scene = std::make_unique<Scene>("bad");
  std::string error;
  EXPECT_FALSE(LoadSceneText(R"({ "objects": [ { "name": "Lever", "components": [
      { "type": "Animation", "clip": "engine/anim/tests/data/broken_clip.json" } ] } ] })", "s.json", *scene, error));
  EXPECT_NE(error.find("engine/anim/tests/data/broken_clip.json:2:48: expected a key [time, x, y, z]"), std::string::npos)
      << error;
  EXPECT_FALSE(LoadSceneText(R"({ "objects": [ { "name": "Lever", "components": [
      { "type": "Animator", "controller": "no_such_controller" } ] } ] })", "s.json", *scene, error));
  EXPECT_NE(error.find("no animator controller named \"no_such_controller\""), std::string::npos) << error;
}

TEST_F(AnimationTest, BadControllersAreRefusedWithTheirPlace) {
  const char* head = R"({ "parameters": [ { "name": "B", "type": "bool" }, { "name": "T", "type": "trigger" } ],
  "layers": [ { "states": [ { "name": "A" }, { "name": "C" } ],
    "transitions": [ )";
  struct Case {
    std::string transitions;
    const char* error;
  } cases[] = {
      {R"({ "from": "A", "to": "Z", "conditions": [ { "parameter": "B" } ] } )", "c.json:3:22: no state named \"Z\""},
      {R"({ "from": "A", "to": "C", "conditions": [ { "parameter": "X" } ] } )", "c.json:3:64: no parameter named \"X\""},
      {R"({ "from": "A", "to": "C", "conditions": [ { "parameter": "T", "mode": "greater", "threshold": 1 } ] } )",
       "c.json:3:64: this condition does not suit the kind of parameter \"T\""},
      {R"({ "from": "A", "to": "C", "conditions": [ { "parameter": "B", "mode": "less" } ] } )",
       "c.json:3:64: this condition needs a \"threshold\""},
      {R"({ "from": "A", "to": "C" } )", "c.json:3:22: a transition needs a condition or an exit time"},
      {R"({ "from": "A", "to": "C", "exitTime": 1, "duration": -1 } )", "c.json:3:22: duration must be 0 or more"},
      {R"({ "from": "A", "to": "C", "exitTime": 1, "blend": 1 } )", "c.json:3:72: unknown key \"blend\""},
  };
  for (const Case& k : cases) {
    // Closes the transitions array, the layer, the layers array and the document opened in head.
    const std::string text = std::string(head) + k.transitions + "] } ] }";
    AnimatorController c;
    std::string error;
    EXPECT_FALSE(ParseAnimatorController(text, "c.json", c, error)) << k.transitions;
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error;
  }
  // Complete documents, for faults that lie outside the transitions. The trigger case also has no
  // layers, yet the bad default is what gets reported, so it is found before the check for at
  // least one layer.
  const struct {
    const char* text;
    const char* error;
  } whole[] = {
      {R"({ "layers": [] })", "c.json:1:1: a controller needs at least one layer"},
      {R"({ "layers": [ { "states": [ { "name": "A" }, { "name": "A" } ] } ] })", "c.json:1:46: state \"A\" is declared twice"},
      {R"({ "layers": [ { "states": [ { "name": "A", "clip": "no_such_clip" } ] } ] })",
       "c.json:1:52: no animation clip named \"no_such_clip\""},
      {R"({ "parameters": [ { "name": "T", "type": "trigger", "default": true } ], "layers": [] })",
       "c.json:1:64: a trigger has no default"},
      {R"({ "layers": [ { "defaultState": "Q", "states": [ { "name": "A" } ] } ] })",
       "c.json:1:15: default state \"Q\" does not exist"},
  };
  // Each row starts with an empty controller and message, so nothing is left over from the row
  // before.
  for (const auto& k : whole) {
    AnimatorController c;
    std::string error;
    EXPECT_FALSE(ParseAnimatorController(k.text, "c.json", c, error)) << k.text;
    EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error;
  }
}

}  // namespace
}  // namespace lurk
