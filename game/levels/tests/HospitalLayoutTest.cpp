#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/levels/HospitalLevelManager.h"

namespace lurk {
namespace {

// The hospital's layout on the real level: what stays of each group of hiding places.
class HospitalLayoutTest : public GameTest {
 protected:
  HospitalLevelManager* Load(int timesPlayedBefore) {
    prefs->SetInt(GameSettings::PLAYED_TIMES_KEY, timesPlayedBefore);
    std::string error;
    EXPECT_TRUE(SceneManager::LoadNow("hospital", error)) << error;
    Frames(2);
    return scene().FindObjectOfType<HospitalLevelManager>();
  }
  static int Active(const HospitalLevelManager::Places& places) {
    int n = 0;
    for (const auto& place : places) n += place.Get() && place->activeSelf() ? 1 : 0;
    return n;
  }
  PhysicsSystem physics;
  NavSystem nav;
};

// One paper per digit, one flashlight, crowbar and key of each kind, four information objects;
// the first run puts the flashlight, the crowbar and the stairwell key at their easy places,
// later runs draw them (over a few seeds some draw leaves an easy place empty).
TEST_F(HospitalLayoutTest, EveryRunKeepsOnePlacePerGroupAndTheFirstRunTheEasyOnes) {
  bool laterRunMovedAnItem = false;
  for (int seed = 1; seed <= 4; ++seed) {
    for (const int before : {1, 3}) {
      Random::Seed(static_cast<unsigned long long>(seed));
      engine.reset();
      engine = std::make_unique<Engine>();
      HospitalLevelManager* layout = Load(before);
      ASSERT_TRUE(layout);
      ASSERT_TRUE(layout->initialised());
      EXPECT_EQ(layout->MaxDigits, 8);
      for (const auto& group : layout->digits) EXPECT_EQ(Active(group), 1);
      for (const auto* group : {&layout->flashlightVec, &layout->crowbarsVec, &layout->keysStairMeat, &layout->keysCoarpseRoom,
                                &layout->keysFirstFloor})
        EXPECT_EQ(Active(*group), 1);
      EXPECT_EQ(Active(layout->infosVec), HospitalLevelManager::INFO_NUMBER);
      const bool easy = layout->easyFlashlight->activeSelf() && layout->easyCrowbar->activeSelf() && layout->easyKey->activeSelf();
      if (before == 1) EXPECT_TRUE(easy) << "seed " << seed;
      else laterRunMovedAnItem = laterRunMovedAnItem || !easy;
    }
  }
  EXPECT_TRUE(laterRunMovedAnItem);
}

// A layout whose groups lack places would pick from an empty list when the run starts: the
// file is refused with the field that is short, and a list of four information objects is
// enough (all of them stay).
TEST_F(HospitalLayoutTest, ALayoutWithoutTheNeededPlacesIsRefused) {
  const auto file = [](const std::string& infos, const std::string& keys) {
    return R"({"objects": [ {"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"},
      {"name": "Layout", "components": [{"type": "HospitalLevelManager",
        "digits1": ["A"], "digits2": ["A"], "digits3": ["A"], "digits4": ["A"], "digits5": ["A"], "digits6": ["A"],
        "digits7": ["A"], "digits8": ["A"], "flashlightVec": ["A"], "crowbarsVec": ["A"], "keysStairMeat": ["A"],
        "keysCoarpseRoom": ["A"],
        "keysFirstFloor": )" + keys + R"(, "infosVec": )" + infos + R"(}]}]})";
  };
  struct Case {
    std::string infos, keys, field;  // field: empty when the file loads
  };
  const Case cases[] = {
      {R"(["A", "B", "C"])", R"(["A"])", "infosVec"},
      {R"([])", R"(["A"])", "infosVec"},
      {R"(["A", "B", "C", "D"])", R"([])", "keysFirstFloor"},
      {R"(["A", "B", "C", "D"])", R"(["B"])", ""},
  };
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    std::string error;
    const bool loaded = LoadSceneText(file(c.infos, c.keys), "layout.json", scene(), error);
    if (c.field.empty()) {
      EXPECT_TRUE(loaded) << error;
      Frames(1);
      HospitalLevelManager* layout = scene().FindObjectOfType<HospitalLevelManager>();
      ASSERT_TRUE(layout);
      EXPECT_EQ(Active(layout->infosVec), 4);
      continue;
    }
    EXPECT_FALSE(loaded) << c.field;
    EXPECT_NE(error.find("layout.json:"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_EQ(scene().Find("Layout"), nullptr) << "nothing of a refused file goes live";
  }
}

}  // namespace
}  // namespace lurk
