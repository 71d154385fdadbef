/*
 * Checks how scene JSON turns into objects: component fields, references by path, prefabs with
 * overrides and additions, and exact error messages. The fixture registers the Lamp type and a
 * layer name that the JSON relies on, and PrefabTest builds on it with a temporary content folder
 * of small prefab files. Tests load text into a Scene and then inspect the objects, activating the
 * scene or loading into the live one where waking matters. A failed load returns false and fills
 * the error string.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace lurk {
namespace {

enum class Mode { CALM = 0, ANGRY = 1 };

// Has one field of each kind the loader is tested with: numbers, flag, text, vector, colour, enum,
// and handles to an object and to components.
struct Lamp : Behaviour {
  float range = 1;
  int count = 0;
  bool on = false;
  std::string label;
  glm::vec3 offset{0};
  Color tint;
  Mode mode = Mode::CALM;
  Handle<GameObject> target;
  std::vector<Handle<Lamp>> others;
  // Not registered as a field, so a file cannot set it; true here means Awake ran.
  bool awoke = false;
  void Awake() override { awoke = true; }
};

class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a load, since the JSON gives the layer by name and the test expects the
    // number 6 back.
    Layers::Define(6, "Door Trigger");
    // The strings are the keys used in the JSON, and a key that is not registered here is refused.
    ComponentRegistry::Global().Add<Lamp>("Lamp", [](FieldSet<Lamp>& f) {
      f.Field("range", &Lamp::range).Field("count", &Lamp::count).Field("on", &Lamp::on);
      f.Field("label", &Lamp::label).Field("offset", &Lamp::offset).Field("tint", &Lamp::tint);
      f.Field("mode", &Lamp::mode).Field("target", &Lamp::target).Field("others", &Lamp::others);
    });
  }
  Engine engine;
};

TEST_F(SceneLoaderTest, LoadsObjectsFieldsAndReferences) {
  // Lamp A refers to Lamp B, which stands later in the text, so the reference has to be resolved
  // after both objects exist.
  const char* text = R"({
    "objects": [
      { "name": "Ward", "layer": "Door Trigger", "position": [1, 2, 3], "rotation": [0, 90, 0],
        "children": [
          { "name": "Lamp A", "tag": "Light", "components": [
              { "type": "Lamp", "range": 4.5, "count": 3, "on": true, "label": "x",
                "offset": [0, 1, 0], "tint": [1, 0.5, 0], "mode": 1,
                "target": "Ward/Lamp B", "others": ["Ward/Lamp B", null] } ] },
          { "name": "Lamp B", "active": false, "components": [ { "type": "Lamp", "enabled": false } ] }
        ] }
    ] })";
  auto scene = std::make_unique<Scene>("test");
  std::string error;
  ASSERT_TRUE(LoadSceneText(text, "test.json", *scene, error)) << error;
  // The unique_ptr is empty after the move below, so a plain pointer is kept for the later
  // lookups.
  Scene* s = scene.get();
  GameObject* a = s->Find("Ward/Lamp A", true);
  ASSERT_NE(a, nullptr);
  auto* lamp = a->GetComponent<Lamp>();
  EXPECT_FALSE(lamp->awoke) << "nothing wakes before the scene goes live";
  engine.ActivateScene(std::move(scene));
  EXPECT_TRUE(lamp->awoke);
  EXPECT_FLOAT_EQ(lamp->range, 4.5f);
  EXPECT_EQ(lamp->count, 3);
  EXPECT_EQ(lamp->mode, Mode::ANGRY);
  // Three numbers are enough for a colour; alpha then becomes 1.
  EXPECT_EQ(lamp->tint, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(a->tag, "Light");
  // Lamp B is inactive, so the search is told to include inactive objects.
  GameObject* b = s->Find("Ward/Lamp B", true);
  EXPECT_EQ(lamp->target.Get(), b);
  ASSERT_EQ(lamp->others.size(), 2u);
  // The path names an object, but the list holds Lamp handles, so the loader picks the Lamp on
  // that object.
  EXPECT_EQ(lamp->others[0].Get(), b->GetComponent<Lamp>());
  // The null entry keeps its place as an empty handle instead of shortening the list.
  EXPECT_FALSE(lamp->others[1]);
  EXPECT_FALSE(b->GetComponent<Lamp>()->enabled());
  EXPECT_FALSE(b->GetComponent<Lamp>()->awoke) << "inactive object";
  EXPECT_EQ(s->Find("Ward")->layer, 6);
  // Lamp A has no position of its own, so its world x is the Ward's 1.
  EXPECT_NEAR(a->transform().position().x, 1.0f, 1e-5f);
}

TEST_F(SceneLoaderTest, RefusesBadFilesWithFileLineAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Messages begin with file, line and column, both counted from 1. The column is that of the
  // value, even when the key is at fault: in the "colour" case the key starts at column 63, but
  // the 1 after it is at 73. For a bad vector it is the opening bracket. The limits differ by
  // field, 10000 for scale and 1e+06 for position, and 1e39 would not even fit in a float.
  const Case cases[] = {
      {"{ \"objects\": [ {\"name\": \"A\",\n \"components\": [ {\"type\": \"Lamp\", \"range\": \"far\"} ] } ] }",
       "bad.json:2:44: field \"Lamp.range\": expected a number"},
      {"{ \"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"Lump\"} ] } ] }",
       "bad.json:1:55: unknown component type \"Lump\""},
      {"{ \"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"Lamp\", \"colour\": 1} ] } ] }",
       "bad.json:1:73: unknown field \"colour\" of Lamp"},
      {"{ \"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"Lamp\", \"target\": \"B\"} ] } ] }",
       "bad.json:1:73: field \"Lamp.target\": no object at path \"B\""},
      {"{ \"objects\": [ {\"name\": \"A\", \"layer\": \"Lava\"} ] }", "bad.json:1:39: unknown layer \"Lava\""},
      {"{ \"objects\": [ {\"name\": \"A\", \"speed\": 2} ] }", "bad.json:1:39: unknown key \"speed\" in object \"A\""},
      {"{ \"objects\": [ {\"name\": \"A\",\n\n  } ] }", "bad.json:3:3: expected a key in double quotes"},
      {"{ \"objects\": [ {\"name\": \"A\", \"components\": [ {\"type\": \"Lamp\", \"count\": 1.5} ] } ] }",
       "bad.json:1:72: field \"Lamp.count\": expected a whole number"},
      {"{ \"objects\": [ {\"name\": \"A\", \"scale\": [1e19, 1, 1]} ] }",
       "bad.json:1:39: scale: each number must be finite and at most 10000 in size"},
      {"{ \"objects\": [ {\"name\": \"A\", \"position\": [0, 1e39, 0]} ] }",
       "bad.json:1:42: position: each number must be finite and at most 1e+06 in size"},
  };
  for (const Case& c : cases) {
    // A new scene and error string per case, so nothing carries over from the case before.
    Scene scene("bad");
    std::string error;
    EXPECT_FALSE(LoadSceneText(c.text, "bad.json", scene, error)) << c.text;
    EXPECT_EQ(error, c.expected) << c.text;
  }
}

TEST_F(SceneLoaderTest, MissingFileIsAnError) {
  Scene scene("x");
  std::string error;
  EXPECT_FALSE(LoadSceneFile("/nonexistent/scene.json", scene, error));
  EXPECT_NE(error.find("/nonexistent/scene.json"), std::string::npos);
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

class PrefabTest : public SceneLoaderTest {
 protected:
  void SetUp() override {
    // Prefabs below use Lamp, so the base setup must run as well; overriding SetUp would otherwise
    // skip it.
    SceneLoaderTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folder.
    _dir = std::filesystem::temp_directory_path() / ("lurk-prefabs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(_dir / "prefabs");
    // Prefab names are looked up as prefabs/<name>.json under this root, so it must be set before
    // a prefab is used.
    SceneManager::SetContentRoot(_dir.string());
    Write("lamp_post", R"({ "name": "Lamp Post", "tag": "Light", "components": [ { "type": "Lamp", "range": 2,
        "target": "./Bulb" } ], "children": [ { "name": "Bulb", "components": [ { "type": "Lamp", "count": 1 } ] } ] })");
    // A variant: it starts from lamp_post, renames the root, raises the Bulb's count from 1 to 3,
    // and adds a second Lamp and a child of its own.
    Write("tall_post", R"({ "prefab": "lamp_post", "name": "Tall Post", "set": { "Bulb/Lamp.count": 3 },
        "components": [ { "type": "Lamp", "target": "./Spark" } ], "children": [ { "name": "Spark" } ] })");
    // One prefab that includes itself directly, and a pair that does so through each other.
    Write("loop_self", R"({ "prefab": "loop_self" })");
    Write("loop_a", R"({ "name": "A", "children": [ { "prefab": "loop_b" } ] })");
    Write("loop_b", R"({ "name": "B", "children": [ { "prefab": "loop_a" } ] })");
  }
  void TearDown() override {
    std::filesystem::remove_all(_dir);
    // The root is shared by the whole process, so it goes back to "content" for the tests that
    // follow.
    SceneManager::SetContentRoot("content");
  }
  void Write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test loads it.
    std::ofstream(_dir / "prefabs" / (name + ".json")) << text;
  }
  std::filesystem::path _dir;
};

TEST_F(PrefabTest, SceneInstancesWithOverridesAndRelativeReferences) {
  // In "set", a key without a slash reaches the instance's root, and "Bulb/Lamp.count" goes to the
  // child first. The Right instance keeps the prefab's 2 and 1, which shows that overrides do not
  // leak between instances.
  const char* text = R"({ "objects": [
      { "prefab": "lamp_post", "name": "Left", "position": [1, 0, 0], "set": { "Lamp.range": 7, "Bulb/Lamp.count": 4 } },
      { "prefab": "lamp_post", "name": "Right" } ] })";
  Scene scene("s");
  std::string error;
  ASSERT_TRUE(LoadSceneText(text, "s.json", scene, error)) << error;
  auto* left = scene.Find("Left", true)->GetComponent<Lamp>();
  auto* right = scene.Find("Right", true)->GetComponent<Lamp>();
  EXPECT_FLOAT_EQ(left->range, 7);
  EXPECT_FLOAT_EQ(right->range, 2);
  EXPECT_EQ(scene.Find("Left/Bulb", true)->GetComponent<Lamp>()->count, 4);
  EXPECT_EQ(scene.Find("Right/Bulb", true)->GetComponent<Lamp>()->count, 1);
  EXPECT_EQ(left->target.Get(), scene.Find("Left/Bulb", true)) << "./ resolves inside each instance";
  EXPECT_EQ(right->target.Get(), scene.Find("Right/Bulb", true));
  EXPECT_EQ(scene.Find("Left", true)->tag, "Light");
}

TEST_F(PrefabTest, VariantAddsToItsBase) {
  Scene scene("s");
  std::string error;
  ASSERT_TRUE(LoadSceneText(R"({ "objects": [ { "prefab": "tall_post", "set": { "Lamp.range": 5 } } ] })", "s.json",
                            scene, error))
      << error;
  GameObject* post = scene.Find("Tall Post", true);
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->tag, "Light");
  // The order matters below: the base's Lamp comes first and the variant's own second.
  const std::vector<Lamp*> lamps = post->GetComponents<Lamp>();
  ASSERT_EQ(lamps.size(), 2u) << "the base's component and the variant's own";
  EXPECT_FLOAT_EQ(lamps[0]->range, 5) << "a scene's \"set\" reaches the base's component";
  EXPECT_EQ(lamps[0]->target.Get(), scene.Find("Tall Post/Bulb", true));
  // The 3 comes from the variant's own "set", which still applies when a scene adds another.
  EXPECT_EQ(scene.Find("Tall Post/Bulb", true)->GetComponent<Lamp>()->count, 3);
  EXPECT_EQ(lamps[1]->target.Get(), scene.Find("Tall Post/Spark", true)) << "a variant's own child";
}

TEST_F(PrefabTest, InstanceAddsToItsChildren) {
  Scene scene("s");
  std::string error;
  // "add" is keyed by the path of a child inside the instance and appends components and children
  // to it, leaving the Bulb's own Lamp first in the list.
  ASSERT_TRUE(LoadSceneText(R"({ "objects": [ { "name": "Sky" }, { "prefab": "lamp_post", "add": { "Bulb": {
      "components": [ { "type": "Lamp", "count": 9, "target": "Sky" } ], "children": [ { "name": "Glass" } ] } } } ] })",
                            "s.json", scene, error))
      << error;
  GameObject* bulb = scene.Find("Lamp Post/Bulb", true);
  ASSERT_NE(bulb, nullptr);
  const std::vector<Lamp*> lamps = bulb->GetComponents<Lamp>();
  ASSERT_EQ(lamps.size(), 2u);
  EXPECT_EQ(lamps[1]->count, 9);
  EXPECT_EQ(lamps[1]->target.Get(), scene.Find("Sky", true)) << "references in a scene's additions are scene paths";
  EXPECT_NE(scene.Find("Lamp Post/Bulb/Glass", true), nullptr);
}

TEST_F(PrefabTest, RefusesBadPrefabUse) {
  // Each pair is a scene and a piece of the expected message. An empty "children" list under a
  // missing child is still refused, "set" is accepted only beside "prefab", and "add" may not
  // rename its child.
  const std::pair<const char*, const char*> cases[] = {
      {R"({ "objects": [ { "prefab": "nothing" } ] })", "no prefab \"nothing\""},
      {R"({ "objects": [ { "prefab": "loop_a" } ] })", "includes itself"},
      {R"({ "objects": [ { "prefab": "loop_self" } ] })", "includes itself"},
      {R"({ "objects": [ { "prefab": "lamp_post", "set": { "Lamp.colour": 1 } } ] })", "unknown field \"colour\" of Lamp"},
      {R"({ "objects": [ { "prefab": "lamp_post", "set": { "Socket/Lamp.range": 1 } } ] })", "no child \"Socket\""},
      {R"({ "objects": [ { "name": "X", "set": { "Lamp.range": 1 } } ] })", "unknown key \"set\""},
      {R"({ "objects": [ { "prefab": "lamp_post", "add": { "Socket": { "children": [] } } } ] })", "no child \"Socket\""},
      {R"({ "objects": [ { "prefab": "lamp_post", "add": { "Bulb": { "name": "B" } } } ] })", "not \"name\""},
      {R"({ "objects": [ { "prefab": "../outside" } ] })", "must be a prefab name"},
      {R"({ "objects": [ { "prefab": "/tmp/outside" } ] })", "must be a prefab name"},
      {R"({ "objects": [ { "prefab": "lamp_post/" } ] })", "must be a prefab name"},
      {R"({ "objects": [ { "prefab": "" } ] })", "must be a prefab name"},
  };
  // Sits one level above the prefabs folder, so "../outside" points at a file that does exist; the
  // refusal must come from the check on the name, not from a failed open.
  std::ofstream(_dir / "outside.json") << R"({ "name": "Outside" })";
  for (const auto& [text, expected] : cases) {
    Scene scene("s");
    std::string error;
    EXPECT_FALSE(LoadSceneText(text, "s.json", scene, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

TEST_F(PrefabTest, InstantiateSetsFieldsBeforeAwakeAndRefusesBadOnes) {
  std::string error;
  GameObject* parent = engine.ActiveScene().CreateObject("Street");
  // Goes into the live scene under an active parent, so the Lamp is awake when the call returns.
  GameObject* post = InstantiatePrefab("lamp_post", &parent->transform(), error);
  ASSERT_NE(post, nullptr) << error;
  auto* lamp = post->GetComponent<Lamp>();
  EXPECT_TRUE(lamp->awoke);
  EXPECT_FLOAT_EQ(lamp->range, 2);
  // The reference "./Bulb" was resolved inside the new instance, wherever its parent is.
  EXPECT_EQ(GameObject::Find("Street/Lamp Post/Bulb"), lamp->target.Get());
  // Failure is reported by a null return together with the error text, so callers have to check
  // the pointer.
  EXPECT_EQ(InstantiatePrefab("loop_a", nullptr, error), nullptr);
  EXPECT_NE(error.find("includes itself"), std::string::npos);
  EXPECT_EQ(GameObject::Find("A"), nullptr) << "nothing of a refused prefab is left";
}

}  // namespace
}  // namespace lurk

namespace lurk {
namespace {

TEST_F(SceneLoaderTest, LoadingIntoALiveSceneSetsFieldsFirstAndRefusalsLeaveItAlone) {
  // Records range at the moment of waking: -1 means Awake never ran, 1 that it ran before the
  // fields were set, 9 that it ran after.
  struct Watcher : Lamp {
    float rangeAtAwake = -1;
    void Awake() override { rangeAtAwake = range; }
  };
  // Naming Lamp as the base lets "range" be set on a Watcher without registering it again.
  ComponentRegistry::Global().Add<Watcher, Lamp>("Watcher");
  Scene& live = engine.ActiveScene();
  std::string error;
  ASSERT_TRUE(LoadSceneText(R"({ "objects": [ { "name": "W", "components": [ { "type": "Watcher", "range": 9 } ] } ] })",
                            "w.json", live, error)) << error;
  EXPECT_FLOAT_EQ(live.Find("W")->GetComponent<Watcher>()->rangeAtAwake, 9);
  const size_t before = live.objects().size();
  // X is valid and stands before the faulty Y, so this shows that a refusal also removes, or never
  // adds, the objects read before the error.
  EXPECT_FALSE(LoadSceneText(R"({ "objects": [ { "name": "X" }, { "name": "Y", "components": [ { "type": "Nope" } ] } ] })",
                             "bad.json", live, error));
  EXPECT_EQ(live.objects().size(), before);
  EXPECT_EQ(live.Find("X"), nullptr);
}

}  // namespace
}  // namespace lurk
