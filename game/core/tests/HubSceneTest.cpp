/*
 * Loads the "hub_test" and "menu" scenes by name, where the hub's own tests build it in code, and
 * checks the run count, the opening fade, the state dump and the objects that outlive a scene
 * change. Load finishes the scene within the call, so the Instance handles can be read straight
 * after it, while effects of the start step need one more frame. Dump turns the game state's JSON
 * text into a tree held by the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/core/GenericManager.h"
#include "game/core/HintView.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/net/GameNetworking.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {
namespace {

class HubSceneTest : public GameTest {
 protected:
  // A failed ASSERT leaves just this helper, not the test that called it, so callers that go on to
  // use an Instance handle check it themselves.
  void Load(const std::string& scene) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadNow(scene, error)) << error;
  }
  // Returns a reference to one shared member, so a second call overwrites what an earlier
  // reference shows; finish reading a dump before taking the next.
  const JsonValue& Dump() {
    JsonError error;
    EXPECT_TRUE(ParseJson(DumpGameState(), _dump, error)) << error.message << "\n" << DumpGameState();
    return _dump;
  }
  JsonValue _dump;
};

TEST_F(HubSceneTest, TheLevelStartsBlackFadesAtTheInitialSpeedAndCountsTheRun) {
  for (int run = 1; run <= 2; ++run) {
    engine.reset();
    engine = std::make_unique<Engine>();
    prefs = std::make_unique<Preferences>(prefsDir);  // a new process on the same store
    // The assignment above destroyed the previous store, so the settings must be pointed at the
    // new one before the scene loads and reads it.
    GameSettings::SetPreferenceStore(prefs.get());
    Load("hub_test");
    GenericManager* hub = GenericManager::Instance.Get();
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->initialFadeSpeed, 0.5f);
    Image* fade = hub->fadeImg.Get();
    Frames(1);
    // The first run starts from an empty store and sees 0 and 1; the second finds the saved 1 and
    // sees 1 and 2.
    EXPECT_EQ(hub->CurrentTimesPlayed, run - 1);
    EXPECT_EQ(GameSettings::Instance->TimesPlayed(), run);
    EXPECT_EQ(prefs->GetInt("Played Times"), run);
    Run(1);
    EXPECT_NEAR(fade->color.a, 1 - 0.5f * 51 * DT, 1e-4) << "0.5 alpha per second";
    EXPECT_TRUE(fade->enabled());
    Run(1.1f);
    EXPECT_FALSE(fade->enabled());
  }
}

TEST_F(HubSceneTest, StateDumpShowsStatusFlagsRunsPanelsAndHint) {
  Load("hub_test");
  Frames(1);
  // The start step has run once, so the run is already counted and the fade stands at 0.99.
  const JsonValue& dump = Dump();
  ASSERT_TRUE(dump.IsObject());
  EXPECT_EQ(dump.Find("playerStatus")->string, "IDLE");
  EXPECT_FALSE(dump.Find("EnemyFollowing")->boolean);
  EXPECT_FALSE(dump.Find("PlayerAlreadyWon")->boolean);
  EXPECT_FALSE(dump.Find("SafeSecondPlayerConnected")->boolean);
  EXPECT_EQ(dump.Find("CurrentTimesPlayed")->number, 0);
  EXPECT_EQ(dump.Find("TimesPlayed")->number, 1);
  ASSERT_EQ(dump.Find("openPanels")->items.size(), 1u);
  EXPECT_EQ(dump.Find("openPanels")->items[0].string, "Touch Controls");
  EXPECT_TRUE(dump.Find("hintText")->IsNull());
  EXPECT_NEAR(dump.Find("fadeAlpha")->number, 1 - 0.5 * DT, 1e-4);

  GenericManager::Instance->ShowHint("jammed_door");
  GenericManager::Instance->EnemyFollowing = true;
  GenericManager::Instance->CurrentPlayerStatus = PlayerStatus::RUNNING;
  // No frame runs between the changes and this dump, so it has to read the live state.
  const JsonValue& after = Dump();
  EXPECT_EQ(after.Find("hintText")->string, "This door's jammed.");
  EXPECT_TRUE(after.Find("EnemyFollowing")->boolean);
  EXPECT_EQ(after.Find("playerStatus")->string, "RUNNING");
}

TEST_F(HubSceneTest, DumpWithoutALevelHasNulls) {
  const JsonValue& dump = Dump();
  // Find's result is dereferenced, so without a level these keys must still be present with a null
  // value; openPanels stays a list and is merely empty.
  EXPECT_TRUE(dump.Find("playerStatus")->IsNull());
  EXPECT_TRUE(dump.Find("TimesPlayed")->IsNull());
  EXPECT_TRUE(dump.Find("openPanels")->items.empty());
}

TEST_F(HubSceneTest, EnteringTheMenuAgainKeepsOneOfEachPersistentObject) {
  Load("menu");
  GameSettings* settings = GameSettings::Instance.Get();
  LocalizationManager* text = LocalizationManager::Instance.Get();
  GameNetworking* link = GameNetworking::Instance.Get();
  ASSERT_TRUE(settings && text && link);
  Frames(1);
  Load("hub_test");
  Frames(1);
  // The second visit to the menu is where duplicates could arise; the pointers taken on the first
  // visit must still be the instances.
  Load("menu");
  Frames(1);
  EXPECT_EQ(GameSettings::Instance.Get(), settings);
  EXPECT_EQ(LocalizationManager::Instance.Get(), text);
  EXPECT_EQ(GameNetworking::Instance.Get(), link);
  EXPECT_EQ(engine->PersistentScene().FindObjectsOfType<GameSettings>().size(), 1u);
  EXPECT_EQ(engine->PersistentScene().FindObjectsOfType<LocalizationManager>().size(), 1u);
  EXPECT_EQ(engine->PersistentScene().FindObjectsOfType<GameNetworking>().size(), 1u);
  EXPECT_EQ(engine->ActiveScene().FindObjectsOfType<GameSettings>(true).size(), 0u);
}

}  // namespace
}  // namespace lurk
