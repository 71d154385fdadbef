/*
 * Tests the generated figures against the real content directory: the files are current, the
 * bodies have the right proportions, and the controllers reach the right states and send their
 * events. The fixture builds an engine with an active scene and an animation system for each test.
 * Spawn loads a prefab and points the shared `events` and `animator` at it; tests then set
 * parameters, advance the engine in fixed steps with Run or Tick, and read State and the recorded
 * calls. Those pointers follow the latest Spawn, so a test works with one figure at a time.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "tools/assets/FigureSynthContent.h"

namespace lurk {
namespace {

// Receives the figures' animation events and notes them with the time they arrived.
struct FigureEvents : Behaviour {
  // Event name and engine time, in order of arrival; the attack test relies on that order.
  std::vector<std::pair<std::string, float>> calls;
  void Note(const char* what) { calls.push_back({what, Time::time()}); }
  void Step() { Note("step"); }
  void StartAttack() { Note("start"); }
  void FinishAttack() { Note("finish"); }
  int Count(const std::string& what) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.first == what; }));
  }
};

std::string SourceDir() {
  const char* dir = std::getenv("LURK_SOURCE_DIR");
  // Without the variable the tests expect to be run from the source root.
  return dir ? dir : ".";
}

class FigureTest : public ::testing::Test {
 protected:
  // Component types are registered, the content root set and a scene activated before any test
  // spawns a prefab. The registry, the content root and the animation library are shared by the
  // whole process, so TearDown resets the last two.
  void SetUp() override {
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterRenderComponents(r);
    RegisterAnimComponents(r);
    r.Add<FigureEvents>("FigureEvents", [](FieldSet<FigureEvents>& f) {
      // The three figures name their step event differently, and all of them lead to Step, so
      // Count("step") works for each. The strings must match the event names in the clips.
      f.Method("MonsterEventPlayStepSound", &FigureEvents::Step).Method("CreatureEventPlayStepSound", &FigureEvents::Step);
      f.Method("AvatarEventPlayStepSound", &FigureEvents::Step);
      f.Method("MonsterEventStartAttack", &FigureEvents::StartAttack);
      f.Method("MonsterEventFinishAttack", &FigureEvents::FinishAttack);
    });
    SceneManager::SetContentRoot(SourceDir() + "/content");
    engine.ActivateScene(std::make_unique<Scene>("figures"));
    engine.AddSystem(&system);
  }
  void TearDown() override {
    // The engine was given a pointer to a member that is destroyed before the engine itself, so it
    // has to be taken out here.
    engine.RemoveSystem(&system);
    AnimationLibrary::Clear();
    SceneManager::SetContentRoot("content");
  }

  // An empty controller name keeps the one from the prefab. A failed load is recorded as a test
  // failure and gives null, leaving `events` and `animator` as they were.
  GameObject* Spawn(const std::string& prefab, const std::string& controller = "") {
    std::string error;
    GameObject* o = InstantiatePrefab(prefab, nullptr, error);
    EXPECT_NE(o, nullptr) << error;
    if (!o) return nullptr;
    events = o->AddComponent<FigureEvents>();
    animator = o->GetComponent<Animator>();
    if (!controller.empty()) animator->SetController(AnimationLibrary::FindController(controller, error));
    return o;
  }
  // Depth first, starting with t itself; the first match wins, and null means that no bone has the
  // name.
  static Transform* FindBone(Transform& t, const std::string& bone) {
    if (t.gameObject().name == bone) return &t;
    for (Transform* c : t.children())
      if (Transform* found = FindBone(*c, bone)) return found;
    return nullptr;
  }
  glm::vec3 At(GameObject* figure, const std::string& bone) {
    if (Transform* t = FindBone(figure->transform(), bone)) return t->position();
    // Records the failure but returns the origin, so the test carries on and later checks may fail
    // as well.
    ADD_FAILURE() << "no bone " << bone;
    return glm::vec3(0);
  }
  // The world box of every part below `bone` (the whole figure for "").
  Bounds Box(GameObject* figure, const std::string& bone = "") {
    Bounds box;
    // The first matching part sets the box instead of being merged, so the contents of a default
    // Bounds do not affect the result.
    bool first = true;
    for (MeshRenderer* r : figure->GetComponentsInChildren<MeshRenderer>()) {
      bool under = bone.empty();
      // Climbs from the part towards the root until a parent has the bone's name, so a part on the
      // bone itself counts too.
      for (Transform* t = &r->transform(); t && !under; t = t->parent()) under = t->gameObject().name == bone;
      if (!under) continue;
      if (first) box = r->bounds();
      else box.Encapsulate(r->bounds());
      first = false;
    }
    return box;
  }
  void Run(float seconds, float fps) {
    // Adding 0.5 guards against products landing just below a whole number: 0.14 s at 50 fps must
    // give 7 frames, not 6.
    const int frames = static_cast<int>(seconds * fps + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Tick(1.0f / fps);
  }
  std::string State() { return animator->GetCurrentAnimatorStateInfo(0).name; }

  Engine engine;
  AnimationSystem system;
  FigureEvents* events = nullptr;
  Animator* animator = nullptr;
};

TEST_F(FigureTest, GeneratedFilesInContentAreCurrent) {
  std::string error;
  const std::vector<FigureFile> files = MakeFigureFiles(error);
  EXPECT_EQ(error, "");
  for (const FigureFile& f : files) {
    // Binary mode keeps line endings as they are on disk, so the comparison is byte for byte.
    std::ifstream in(SourceDir() + "/content/" + f.path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // EXPECT_TRUE rather than EXPECT_EQ, so that a mismatch does not print both files in full. A
    // file that cannot be opened reads as empty text and so differs from any non-empty one.
    EXPECT_TRUE(text.str() == f.text) << "content/" << f.path << " is not what lurk-figures writes: run lurk-figures";
  }
}

TEST_F(FigureTest, ProportionsOfEachFigure) {
  struct Case {
    const char* figure;
    float minHeight, maxHeight;  // metres, standing in the rest pose
    float minReach, maxReach;    // shoulder to fingertip over the height
    bool handsBelowKnees;
  };
  const Case cases[] = {
      {"monster", 2.2f, 2.4f, 0.55f, 0.75f, true},  // taller than a door, with long arms
      {"avatar", 1.65f, 1.85f, 0.38f, 0.5f, false},
      {"creature", 0.3f, 0.8f, 0.3f, 1.2f, true},  // small, on all fours, its head up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.figure);
    GameObject* f = Spawn(c.figure);
    ASSERT_NE(f, nullptr);
    const Bounds all = Box(f);
    const float height = all.max().y - all.min().y;
    EXPECT_NEAR(all.min().y, 0, 0.05f) << "stands on the ground";
    EXPECT_GE(height, c.minHeight);
    EXPECT_LE(height, c.maxHeight);
    // The lowest point of the hand's box stands in for the fingertip, as the bone's own position
    // is only the joint. The reach below runs from the shoulder to that height directly under the
    // hand.
    const float fingertip = Box(f, "Hand.L").min().y;
    const float reach = glm::length(At(f, "Shoulder.L") - glm::vec3(At(f, "Hand.L").x, fingertip, At(f, "Hand.L").z));
    EXPECT_GE(reach / height, c.minReach);
    EXPECT_LE(reach / height, c.maxReach);
    // Compares two booleans, so it also fails if the avatar's hands hang below its knees.
    EXPECT_EQ(fingertip < At(f, "Knee.L").y, c.handsBelowKnees);
    Destroy(f);
  }
  GameObject* creature = Spawn("creature");
  const Bounds body = Box(creature);
  EXPECT_GT(body.max().z - body.min().z, (body.max().y - body.min().y) * 0.9f) << "long and low";
}

TEST_F(FigureTest, StepEventsFireOncePerFootfallAtAnyFrameRate) {
  // Three cycles of each gait: two footfalls a cycle, whatever the frame rate.
  struct Case { const char* figure; const char* state; const char* parameter; float value; float cycle; };
  // `value` is the parameter that belongs to the state, and `cycle` is the length of one gait
  // cycle in seconds. Changing a clip's length means changing it here.
  const Case cases[] = {{"monster", "Walk", "Speed Mult", 2, 0.95f}, {"monster", "Run", "Speed Mult", 4.25f, 0.66f},
                        {"creature", "Run", "Walking", 1, 0.32f}, {"avatar", "Walk", "Vertical", 0.6f, 1.0f},
                        {"avatar", "Run", "Vertical", 2, 0.68f}};
  for (const Case& c : cases) {
    // 7 fps makes steps of about 0.14 s, long enough to jump over an event's exact time, which
    // must still fire once.
    for (float fps : {7.0f, 30.0f, 60.0f, 144.0f}) {
      SCOPED_TRACE(std::string(c.figure) + " " + c.state + " at " + std::to_string(fps));
      GameObject* f = Spawn(c.figure);
      if (std::string(c.parameter) == "Walking") animator->SetBool(c.parameter, true);
      else animator->SetFloat(c.parameter, c.value);
      animator->Play(c.state);
      // Just past the third cycle's end, short of its next footfall.
      const int frames = static_cast<int>(c.cycle * 3.01f * fps);
      for (int i = 0; i < frames; ++i) engine.Tick(1.0f / fps);
      EXPECT_EQ(State(), c.state);
      EXPECT_EQ(events->Count("step"), 6);
      Destroy(f);
      // Runs a frame of zero length between figures, so no animation time passes.
      engine.Tick(0);
    }
  }
}

TEST_F(FigureTest, MonsterControllerFollowsTheBrainsParameters) {
  GameObject* m = Spawn("monster");
  struct Case { bool inDestination; float speed; const char* state; };
  // Speeds go up and down again to test both directions. The last row shows that "In Destination"
  // wins over a running speed.
  const Case cases[] = {{true, 2, "Idle"}, {false, 2, "Walk"}, {false, 4.25f, "Run"}, {false, 2, "Walk"}, {true, 4.25f, "Idle"}};
  for (const Case& c : cases) {
    animator->SetBool("In Destination", c.inDestination);
    animator->SetFloat("Speed Mult", c.speed);
    Run(0.5f, 50);
    EXPECT_EQ(State(), c.state) << c.inDestination << " " << c.speed;
  }
  EXPECT_EQ(events->Count("start"), 0);

  // Running up to the player, then standing to strike while "Can Attack" holds.
  animator->SetBool("In Destination", false);
  animator->SetFloat("Speed Mult", 4.25f);
  Run(0.5f, 50);
  // Drops the steps recorded so far, so that the counts below belong to this attack alone.
  events->calls.clear();
  // Measured before the attack, so the claws are compared with a fixed height rather than with a
  // head that moves.
  const float head = At(m, "Head").y;
  animator->SetBool("Can Attack", true);
  Run(0.14f, 50);  // the cross-fade into the attack
  EXPECT_EQ(State(), "Attack");
  // The times add up: 0.14 + 0.46 is 0.6 s after the trigger, and the next check comes at 0.84 s.
  // They depend on the attack clip, so retiming it means adjusting these.
  Run(0.46f, 50);  // the top of the wind-up: both claws above the head
  // The lowest point of the hand is tested, so the whole claw has to be above the head.
  EXPECT_GT(Box(m, "Hand.L").min().y, head);
  EXPECT_GT(Box(m, "Hand.R").min().y, head);
  EXPECT_EQ(events->Count("finish"), 0);
  // Cleared before the strike: the attack must still play to its end, and must not start a second
  // time.
  animator->SetBool("Can Attack", false);
  Run(0.24f, 50);  // the strike: claws down in front of the body
  EXPECT_LT(Box(m, "Hand.L").max().y, head);
  EXPECT_GT(At(m, "Hand.L").z, At(m, "Chest").z + 0.4f);
  Run(1.0f, 50);
  ASSERT_EQ(events->Count("start"), 1);
  ASSERT_EQ(events->Count("finish"), 1);
  // Steps are left out because the monster may take some around the attack; only the order of
  // start and finish matters.
  std::vector<std::string> order;
  for (const auto& call : events->calls)
    if (call.first != "step") order.push_back(call.first);
  EXPECT_EQ(order, (std::vector<std::string>{"start", "finish"}));
  EXPECT_NE(State(), "Attack") << "back to moving once the attack is over";
}

TEST_F(FigureTest, OtherControllersReachTheirStates) {
  struct Set { const char* parameter; float value; };
  struct Case { const char* figure; const char* controller; std::vector<Set> sets; const char* state; };
  // An empty controller means the prefab's own. The negative "Horizontal" checks that direction
  // does not matter for walking, and the "Crouching" row that crouching wins over a running speed.
  const Case cases[] = {
      {"avatar", "", {}, "Idle"},
      {"avatar", "", {{"Vertical", 0.6f}}, "Walk"},
      {"avatar", "", {{"Horizontal", -0.6f}}, "Walk"},
      {"avatar", "", {{"Vertical", 2}}, "Run"},
      {"avatar", "", {{"Vertical", 2}, {"Crouching", 1}}, "Crouch"},
      {"creature", "", {{"Walking", 1}}, "Run"},
      {"creature", "creature_avatar", {{"Walking", 1}, {"Vertical", 0.5f}}, "Walk"},
      {"creature", "creature_avatar", {{"Walking", 1}, {"Vertical", 2}}, "Run"},
      {"monster", "monster_avatar", {{"Vertical", 2}}, "Run"},
      {"monster", "monster_avatar", {{"Horizontal", 0.5f}}, "Walk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.figure) + " " + c.controller + " -> " + c.state);
    GameObject* f = Spawn(c.figure, c.controller);
    for (const Set& s : c.sets) {
      // These two parameters are booleans, so the table's number is converted: 0 is false,
      // anything else true.
      if (std::string(s.parameter) == "Crouching" || std::string(s.parameter) == "Walking") animator->SetBool(s.parameter, s.value != 0);
      else animator->SetFloat(s.parameter, s.value);
    }
    Run(0.6f, 50);
    EXPECT_EQ(State(), c.state);
    Destroy(f);
    engine.Tick(0);
  }
  // The second player's monster strikes when told to, with the same events.
  Spawn("monster", "monster_avatar");
  animator->Play("Attack");
  // 54 frames are enough for the attack to finish. With no movement set, the figure must then be
  // back in Idle, having sent each event exactly once.
  Run(1.8f, 30);
  EXPECT_EQ(events->Count("start"), 1);
  EXPECT_EQ(events->Count("finish"), 1);
  EXPECT_EQ(State(), "Idle");
}

}  // namespace
}  // namespace lurk
