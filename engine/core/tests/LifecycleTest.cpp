/*
 * Checks the order in which a behaviour's callbacks run as objects are created, switched on and
 * off, destroyed and carried into a new scene, and also covers lookups, world poses and calls by
 * name. Probe appends its callbacks to the global calls list, and a test clears that list after
 * its setup, so the next comparison holds just the step under test. The fixture builds a new
 * Engine for each test, and frames are driven by hand through Tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace lurk {
namespace {

// Shared by the Probes of a test, so entries from several objects land in one list in true call
// order.
std::vector<std::string> calls;

struct Probe : Behaviour {
  // Prefix of the entries. On an active object Awake and OnEnable run inside AddComponent, so a
  // label set afterwards misses those two.
  std::string label = "p";
  void Awake() override { calls.push_back(label + ".Awake"); }
  void OnEnable() override { calls.push_back(label + ".OnEnable"); }
  void Start() override { calls.push_back(label + ".Start"); }
  void Update() override { calls.push_back(label + ".Update"); }
  void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
  void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
  void OnDisable() override { calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

// The way persistent singletons are written: Instance is a handle, so it empties the moment
// the old object is destroyed.
struct Single : Behaviour {
  static inline Handle<Single> Instance;
  bool survived = false;
  void Awake() override {
    // The second condition lets an instance that is already stored pass. A copy that finds another
    // live one destroys its own object and returns with survived still false.
    if (Instance && Instance.Get() != this) {
      Destroy(&gameObject());
      return;
    }
    Instance = this;
    survived = true;
  }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The list is a global that outlives the fixture, so leftovers of the previous test must go.
  void SetUp() override { calls.clear(); }
  Engine engine;
  Scene& scene() { return engine.ActiveScene(); }
};

TEST_F(LifecycleTest, FrameOrderAndStartBeforeFirstUpdate) {
  // With the fixed step equal to the tick length, one FixedUpdate falls in each frame.
  Time::SetFixedDeltaTime(0.1f);
  GameObject* o = scene().CreateObject("A");
  o->AddComponent<Probe>();
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  calls.clear();
  engine.Tick(0.1f);
  // Start is held back until the first tick and comes before even the first FixedUpdate.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
  calls.clear();
  engine.Tick(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyWhenActivated) {
  GameObject* parent = scene().CreateObject("Parent");
  parent->SetActive(false);
  // The child's own switch is never touched; the inactive parent alone holds back its Awake.
  GameObject* child = scene().CreateObject("Child", &parent->transform());
  child->AddComponent<Probe>();
  EXPECT_TRUE(calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));
  calls.clear();
  engine.Tick(0.016f);
  EXPECT_TRUE(calls.empty()) << "inactive behaviours get no Update";
}

TEST_F(LifecycleTest, DestroyRunsCallbacksAndEmptiesHandlesAtOnce) {
  GameObject* o = scene().CreateObject("A");
  // The Probe goes on the child, so the callbacks below show that destroying a parent takes its
  // children along.
  GameObject* child = scene().CreateObject("B", &o->transform());
  auto* p = child->AddComponent<Probe>();
  Handle<Probe> h(p);
  Handle<GameObject> ho(o);
  calls.clear();
  Destroy(o);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
  EXPECT_FALSE(h);
  EXPECT_FALSE(ho);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  engine.Tick(0.016f);  // memory released here; handles stay empty
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, SingletonReplacedInTheSameFrameLeavesOneInstance) {
  // Instance is static and could still hold an object from an earlier run in the same process.
  Single::Instance.Reset();
  GameObject* first = scene().CreateObject("Link");
  first->AddComponent<Single>();
  DontDestroyOnLoad(first);
  // Leaving for the menu: the old link is destroyed and a fresh one made before the frame ends.
  Destroy(first);
  // Instance emptied inside Destroy, before any tick, so this Awake finds no rival and takes the
  // slot. Were the handle still full until the end of the frame, the new object would destroy
  // itself and none would be left.
  GameObject* second = scene().CreateObject("Link");
  auto* s2 = second->AddComponent<Single>();
  EXPECT_TRUE(s2->survived);
  EXPECT_EQ(Single::Instance.Get(), s2);
  // A later copy (entering the menu again) destroys itself.
  GameObject* third = scene().CreateObject("Link");
  third->AddComponent<Single>();
  EXPECT_FALSE(third->IsAlive());
  EXPECT_EQ(Single::Instance.Get(), s2);
}

TEST_F(LifecycleTest, DisablingStopsUpdatesButEnablingStartsOnlyOnce) {
  GameObject* o = scene().CreateObject("A");
  auto* p = o->AddComponent<Probe>();
  // Uses up Start, so a second Start after enabling again would show in the list below.
  engine.Tick(0.016f);
  calls.clear();
  p->SetEnabled(false);
  p->SetEnabled(true);
  engine.Tick(0.016f);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, FindsByNamePathTypeParentAndChildren) {
  GameObject* root = scene().CreateObject("Hospital");
  GameObject* wing = scene().CreateObject("Wing", &root->transform());
  GameObject* door = scene().CreateObject("Door", &wing->transform());
  auto* probe = door->AddComponent<Probe>();
  EXPECT_EQ(GameObject::Find("Door"), door);
  EXPECT_EQ(GameObject::Find("Hospital/Wing/Door"), door);
  // A path must name each level: Door is a grandchild of Hospital, not a direct child.
  EXPECT_EQ(GameObject::Find("Hospital/Door"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), probe);
  // The upward search begins at the object itself, so the door finds its own Probe, while the wing
  // does not see the one below it.
  EXPECT_EQ(door->GetComponentInParent<Probe>(), probe);
  EXPECT_EQ(wing->GetComponentInParent<Probe>(), nullptr);
  EXPECT_EQ(scene().FindObjectOfType<Probe>(), probe);
  // Hiding the wing also hides the door under it from the default searches; passing true brings
  // inactive objects back in.
  wing->SetActive(false);
  EXPECT_EQ(GameObject::Find("Door"), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), probe);
}

// World poses follow every change up the parent chain, inside read-only passes too: a pass
// trusts what it checked, and the next pass or an ask outside any pass sees what moved since.
TEST_F(LifecycleTest, WorldPosesFollowTheParentsAcrossReadOnlyPasses) {
  Transform& ward = scene().CreateObject("Ward")->transform();
  Transform& bed = scene().CreateObject("Bed", &ward)->transform();
  Transform& pillow = scene().CreateObject("Pillow", &bed)->transform();
  // With no rotation the offsets simply add up: (1,0,0) + (0,2,0) + (0,0,3) puts the pillow at
  // (1,2,3).
  ward.localPosition = {1, 0, 0};
  bed.localPosition = {0, 2, 0};
  pillow.localPosition = {0, 0, 3};
  unsigned long long stamp = 0;
  {
    const Transform::ReadOnlyPass pass;
    EXPECT_EQ(pillow.position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(bed.position(), glm::vec3(1, 2, 0));
    // The stamp holds still while nothing moves and must differ after the ward moves, although the
    // pillow's own local values are unchanged.
    stamp = pillow.worldStamp();
    EXPECT_EQ(pillow.worldStamp(), stamp);
  }
  ward.localPosition = {5, 0, 0};
  {
    const Transform::ReadOnlyPass pass;
    EXPECT_EQ(pillow.position(), glm::vec3(5, 2, 3)) << "the next pass missed the ward's move";
    EXPECT_NE(pillow.worldStamp(), stamp);
    {
      const Transform::ReadOnlyPass inner;
      EXPECT_EQ(bed.position(), glm::vec3(5, 2, 0));
    }
  }
  // A quarter turn about y carries the pillow's offset (0,0,3) to (3,0,0), so x becomes 5 + 3 = 8
  // and z becomes 0.
  bed.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  const glm::vec3 turned = pillow.position();
  EXPECT_NEAR(turned.x, 8, 1e-4f) << "a turn outside any pass was missed";
  EXPECT_NEAR(turned.z, 0, 1e-4f);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneChange) {
  GameObject* keep = scene().CreateObject("Settings");
  // AddComponent has already logged Awake and OnEnable under the default label; the clear below
  // drops them.
  keep->AddComponent<Probe>()->label = "keep";
  DontDestroyOnLoad(keep);
  scene().CreateObject("Level")->AddComponent<Probe>()->label = "level";
  calls.clear();
  engine.ActivateScene(std::make_unique<Scene>("Next"));
  EXPECT_EQ(calls, (std::vector<std::string>{"level.OnDisable", "level.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("Settings"), keep);
  EXPECT_EQ(GameObject::Find("Level"), nullptr);
}

struct Caller : Behaviour {
  int hits = 0;
  bool on = false;
  void Hit() { ++hits; }
  void Switch(bool value) { on = value; }
};

TEST_F(LifecycleTest, AFlagMethodTakesTheIntegerAScenePasses) {
  ComponentRegistry& registry = ComponentRegistry::Global();
  registry.Add<Caller>("Caller", [](FieldSet<Caller>& f) { f.Method("Hit", &Caller::Hit).Method("Switch", &Caller::Switch); });
  auto* c = scene().CreateObject("C")->AddComponent<Caller>();
  EXPECT_TRUE(registry.CallMethod(*c, "Switch", MethodArg(1)));
  EXPECT_TRUE(c->on);
  registry.CallMethod(*c, "Switch", MethodArg(0));
  EXPECT_FALSE(c->on);
  // Any nonzero integer counts as true, not just 1. It also leaves the flag on, so the call
  // without an argument has something to turn off.
  registry.CallMethod(*c, "Switch", MethodArg(5));
  EXPECT_TRUE(c->on);
  registry.CallMethod(*c, "Switch");
  EXPECT_FALSE(c->on) << "no argument is false";
}

TEST_F(LifecycleTest, InvokeByNameWithCancel) {
  ComponentRegistry::Global().Add<Caller>("Caller", [](FieldSet<Caller>& f) { f.Method("Hit", &Caller::Hit); });
  auto* c = scene().CreateObject("C")->AddComponent<Caller>();
  c->Invoke("Hit", 0.25f);
  c->InvokeRepeating("Hit", 1.0f, 1.0f);
  for (int i = 0; i < 10; ++i) engine.Tick(0.1f);  // t = 1.0
  // One hit comes from the single call due at 0.25, which fires in the tick that reaches 0.3, and
  // one from the repeating call due at 1.0.
  EXPECT_EQ(c->hits, 2);
  EXPECT_TRUE(c->IsInvoking("Hit"));
  c->CancelInvoke("Hit");
  // These ticks run to t = 3.0, past the repeats due at 2.0 and 3.0, so an uncancelled call would
  // bring hits to 4.
  for (int i = 0; i < 20; ++i) engine.Tick(0.1f);
  EXPECT_EQ(c->hits, 2);
  EXPECT_FALSE(c->IsInvoking("Hit"));
}

}  // namespace
}  // namespace lurk
