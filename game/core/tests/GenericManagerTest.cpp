/*
 * Drives a level hub from creation to the return to the menu and checks what it leaves in render
 * globals, fade image, hint view, panels and network link. BuildHub fills the hub's fields while
 * its object is inactive, so activation runs the wake step with everything wired; the start step
 * follows in the first Frames call. The fixture's pointers refer to the same objects the hub
 * drives, which is where the tests read its results. Time advances in ticks of 0.02 s, so the
 * expected alphas and delays come down to counting frames. The process-wide navigation query has
 * to be put back by the test that sets it.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSettings.h"
#include "game/core/GameLayers.h"
#include "game/core/Notification.h"
#include "engine/render/PostProcess.h"
#include "game/core/PostProcessVolume.h"
#include "engine/render/Shader.h"
#include "game/core/tests/HubFixture.h"
#include "game/net/GameNetworking.h"

namespace lurk {
namespace {

class GenericManagerTest : public HubTest {};

TEST_F(GenericManagerTest, CreationResetsRenderGlobalsAndResolvesLayers) {
  // These globals are dirtied first, so the checks after BuildHub pass for them only if creating
  // the hub really rewrites them.
  Shader::SetGlobalFloat("_EmissionMult", 0.2f);
  Shader::SetGlobalColor("_LighterColor", Color::White());
  Shader::EnableKeyword("LIGHTER_ON");
  Shader::EnableKeyword("GLOW_ON");
  Shader::EnableKeyword("MIN_LIGHT_ON");
  GenericManager* hub = BuildHub();
  EXPECT_EQ(GenericManager::Instance.Get(), hub);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_EmissionMult"), 1);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_EmissionSum"), 1);
  EXPECT_EQ(Shader::GetGlobalVector("_LighterColor"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(Shader::GetGlobalVector("_LighterPosition"), glm::vec4(0));
  for (const char* keyword : {"LIGHTER_ON", "GLOW_ON", "MIN_LIGHT_ON"})
    EXPECT_FALSE(Shader::IsKeywordEnabled(keyword)) << keyword;
  EXPECT_EQ(hub->CurrentPlayerTriggerTag, "Player");
  // LayerDefault and LayerDoorTrigger are bit masks, while the LayerIndex fields hold the bare
  // layer number; mixing the two selects the wrong layers.
  EXPECT_EQ(hub->LayerDefault, (1u << 0) | (1u << GameLayers::RAIN_BLOCKER_INDEX));
  EXPECT_EQ(hub->LayerIndexDoorTrigger, GameLayers::DOOR_TRIGGER_INDEX);
  EXPECT_EQ(hub->LayerDoorTrigger, 1u << GameLayers::DOOR_TRIGGER_INDEX);
  EXPECT_EQ(hub->LayerIndexFallObject, GameLayers::FALL_OBJECT_INDEX);
  EXPECT_EQ(hub->LayerIndexRagdoll, GameLayers::RAGDOLL_INDEX);
  EXPECT_EQ(hub->CurrentPlayerStatus, PlayerStatus::IDLE);
}

TEST_F(GenericManagerTest, PreferredMonsterPicksTheLevelsMonsterAndFallsBackToTheFirst) {
  struct Case {
    int stored;
    int expectedIndex;
  };
  // With two monsters the valid indices are 0 and 1. The value 2 is the first one past the end,
  // and 5 and -3 lie well outside on either side; all three fall back to index 0.
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{5, 0}, Case{-3, 0}, Case{2, 0}}) {
    prefs->SetInt("Preferred Monster", c.stored);
    // The preference is written before the settings object is made. BuildHub makes its own
    // settings only when no instance exists, so it uses this one.
    settings = MakeSettings();
    std::vector<Handle<GameObject>> monsters = {scene().CreateObject("Monster A"), scene().CreateObject("Monster B")};
    GenericManager* hub = BuildHub([&](GenericManager& h) { h.enemies = monsters; });
    EXPECT_EQ(hub->enemyObject.Get(), monsters[static_cast<size_t>(c.expectedIndex)].Get()) << c.stored;
    // No case stores -99, so getting it back would mean the key had been removed rather than left
    // alone.
    EXPECT_EQ(prefs->GetInt("Preferred Monster", -99), c.stored) << "the stored choice stays as it is";
    EXPECT_EQ(settings->PreferredMonster(), c.stored);
    Destroy(&settings->gameObject());
  }
  GenericManager* hub = BuildHub();  // a level with no monster list
  EXPECT_FALSE(hub->enemyObject);
}

TEST_F(GenericManagerTest, StartCountsTheRunAndFadesInFromBlackAtTheInitialSpeed) {
  prefs->SetInt("Played Times", 3);
  GenericManager* hub = BuildHub([](GenericManager& h) { h.initialFadeSpeed = 0.5f; });
  Frames(1);
  // The hub keeps the count from before this run, 3, while the settings already hold the raised
  // count, 4.
  EXPECT_EQ(hub->CurrentTimesPlayed, 3);
  EXPECT_EQ(settings->TimesPlayed(), 4);
  // A second Preferences object on the same directory sees what was written to disk, so the new
  // count must have been saved by the first frame and not just held in memory.
  EXPECT_EQ(Preferences(prefsDir).GetInt("Played Times"), 4);
  EXPECT_TRUE(fade->enabled());
  EXPECT_TRUE(hub->fading());
  // The start step's frame already takes one fade step: 1 - 0.5 * 0.02 = 0.99.
  EXPECT_NEAR(fade->color.a, 1 - 0.5f * DT, 1e-5);
  Run(1.0f);
  // One frame before plus 50 in this run make 51 steps of 0.01, which leaves an alpha of 0.49.
  EXPECT_NEAR(fade->color.a, 1 - 0.5f * 51 * DT, 1e-4);
  // The remaining 0.49 needs about 49 more frames; 1.1 s gives 55, so a little rounding does no
  // harm.
  Run(1.1f);
  EXPECT_FLOAT_EQ(fade->color.a, 0);
  EXPECT_FALSE(fade->enabled());
  EXPECT_FALSE(hub->fading());
}

TEST_F(GenericManagerTest, SkipFirstFadeOutKeepsTheLevelBlack) {
  GenericManager* hub = BuildHub([](GenericManager& h) { h.skipFirstFadeOut = true; });
  Run(3);
  EXPECT_TRUE(fade->enabled());
  EXPECT_FLOAT_EQ(fade->color.a, 1);
  // Fading out here means that the black clears. At 10 alpha per second a frame takes off 0.2, so
  // five frames are enough and the ten run here leave room.
  hub->StartRoutine(hub->FadeOutCoroutine(10));
  Run(0.2f);
  EXPECT_FALSE(fade->enabled());
}

TEST_F(GenericManagerTest, ASecondFadeWaitsForTheFirstToEnd) {
  // At 2 alpha per second the black loses 0.04 a frame and takes about 25 frames to clear.
  GenericManager* hub = BuildHub([](GenericManager& h) { h.initialFadeSpeed = 2; });
  Frames(1);
  // Requested after a single frame of the fade-out, so both fades are pending at once and would
  // pull the same alpha in opposite directions if they overlapped.
  hub->StartRoutine(hub->FadeInCoroutine(5));
  float previous = fade->color.a;
  int rising = 0;
  bool reachedClear = false;
  // About 24 frames of clearing and 10 of darkening fit well inside 100, so the loop also sees a
  // stretch afterwards in which alpha must no longer fall.
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    if (fade->color.a < previous) {
      EXPECT_FALSE(reachedClear) << "the fade-out restarted after the fade-in";
    }
    // The exact comparison relies on the fade ending on 0 itself and not on a small remainder.
    if (fade->color.a == 0) reachedClear = true;
    if (fade->color.a > previous) {
      EXPECT_TRUE(reachedClear) << "the fade-in began before the fade-out had finished (frame " << i << ")";
      ++rising;
    }
    previous = fade->color.a;
  }
  EXPECT_TRUE(reachedClear);
  EXPECT_GE(rising, 10);  // 5 alpha per second, 0.1 a frame
  // The eleventh step allows for rounding that leaves alpha just short of 1 after ten.
  EXPECT_LE(rising, 11);
  EXPECT_FLOAT_EQ(fade->color.a, 1);
  EXPECT_FALSE(hub->fading());
}

TEST_F(GenericManagerTest, HintsAreLocalisedDelayedAndDroppedWhileDead) {
  GenericManager* hub = BuildHub();
  Frames(1);
  hub->ShowHint("need_key");
  EXPECT_EQ(hint->GetText(), "I do not have the key to that door.");
  EXPECT_TRUE(hint->hintView->activeSelf());
  // Turned off between the steps, so a visible view later on can only come from the call under
  // test.
  hint->TurnOff();

  hub->ShowHint("no_such_key");
  EXPECT_FALSE(hint->hintView->activeSelf()) << "a missing key shows nothing";

  hub->ShowHintRaw("Raw text");
  EXPECT_EQ(hint->GetText(), "Raw text");
  hint->TurnOff();

  hub->ShowHintDelayed("found_key", 1);
  // The hint is absent at 1.4 s and present at 1.6 s although the argument is 1, so about half a
  // second is added to the delay that is passed.
  Run(1.4f);
  EXPECT_FALSE(hint->hintView->activeSelf());
  Run(0.2f);
  EXPECT_TRUE(hint->hintView->activeSelf());
  EXPECT_EQ(hint->GetText(), "I found a key.");
  hint->TurnOff();

  hub->ShowHintDelayed("found_flashlight");
  hub->CurrentPlayerStatus = PlayerStatus::DEAD;
  // The hint has to come due inside these 0.7 s while the status is DEAD. The further second after
  // the status returns to IDLE shows that it is not merely postponed.
  Run(0.7f);
  hub->CurrentPlayerStatus = PlayerStatus::IDLE;
  Run(1);
  EXPECT_FALSE(hint->hintView->activeSelf()) << "a hint due while dead is lost";
  // The label still holds the earlier text, so the dropped hint did not reach it at all.
  EXPECT_EQ(hint->GetText(), "I found a key.");
}

TEST_F(GenericManagerTest, DangerWarningShowsTwoAndAHalfSecondsLater) {
  GenericManager* hub = BuildHub();
  auto* banner = Make<CanvasGroup>("Danger Warning");
  banner->alpha = 0;
  banner->blocksRaycasts = false;
  auto* notification = banner->gameObject().AddComponent<Notification>();
  notification->canvasGroup = banner;
  notification->parentCanvasGroup = banner;
  Frames(1);
  hub->ShouldLightNotification();
  // Showing() turns true with the Show() call, half a second before a banner becomes visible, so
  // 2.4 s and 2.6 s bracket the moment of the call and not that of the appearance.
  Run(2.4f);
  EXPECT_FALSE(notification->Showing());
  Run(0.2f);
  EXPECT_TRUE(notification->Showing());
}

TEST_F(GenericManagerTest, WinFadesToBlackThenShowsTheWinPanelAndTheBackButton) {
  GameObject* monster = scene().CreateObject("Monster");
  GenericManager* hub = BuildHub([&](GenericManager& h) {
    // At 100 alpha per second the opening fade is over in one step, so it cannot still be running
    // when the win fade begins.
    h.initialFadeSpeed = 100;
    h.enemies = {monster};
  });
  Run(0.1f);
  ASSERT_FALSE(fade->enabled());
  hub->PlayerWin();
  EXPECT_TRUE(hub->PlayerAlreadyWon);
  EXPECT_FALSE(touch->blocksRaycasts) << "the touch controls stop taking input at once";
  // 21 frames are enough for the win fade to reach full black, and by then the touch controls'
  // whole object is inactive, not just closed to input.
  Run(0.42f);
  EXPECT_FLOAT_EQ(fade->color.a, 1);
  EXPECT_TRUE(fade->enabled());
  EXPECT_FALSE(touch->gameObject().activeSelf());
  // This reaches about 6.8 s after the win with the panel still invisible; the next quarter second
  // brings the start of its fade.
  Run(6.4f);
  EXPECT_FALSE(win->blocksRaycasts);
  EXPECT_FLOAT_EQ(win->alpha, 0);
  Run(0.25f);
  EXPECT_GT(win->alpha, 0);
  Run(2.2f);
  EXPECT_FALSE(back->blocksRaycasts);
  // The back button starts taking input between roughly 9.3 and 9.5 s, while it is still fading
  // in, so a player need not wait for full alpha.
  Run(0.2f);
  EXPECT_TRUE(back->blocksRaycasts);
  EXPECT_TRUE(back->interactable);
  EXPECT_LT(back->alpha, 1);
  EXPECT_TRUE(monster->activeSelf());
  Run(0.5f);
  EXPECT_FLOAT_EQ(back->alpha, 1);
  EXPECT_TRUE(win->blocksRaycasts);
  // The monster outlives the black screen and most of the panel sequence; it is deactivated in the
  // last half second checked here.
  EXPECT_FALSE(monster->activeSelf());
  EXPECT_TRUE(hub->PlayerAlreadyWon);
}

TEST_F(GenericManagerTest, IgnoreCongratulationsEndsBlackWithoutPanels) {
  GameObject* monster = scene().CreateObject("Monster");
  GenericManager* hub = BuildHub([&](GenericManager& h) {
    h.ignoreCongratulations = true;
    h.initialFadeSpeed = 100;
    h.enemies = {monster};
  });
  Run(0.1f);
  hub->PlayerWin();
  // The normal win sequence is complete after about 10 s, so 15 s would be long enough for a panel
  // to appear if one were still scheduled.
  Run(15);
  EXPECT_FLOAT_EQ(fade->color.a, 1);
  EXPECT_FALSE(win->blocksRaycasts);
  EXPECT_FLOAT_EQ(win->alpha, 0);
  EXPECT_FALSE(back->blocksRaycasts);
  // Without the panels the monster is not deactivated either, unlike at the end of the full
  // sequence.
  EXPECT_TRUE(monster->activeSelf());
}

TEST_F(GenericManagerTest, DesktopStartTurnsBloomOffAndHidesTouchOnlyObjects) {
  struct Case {
    DeviceType type;
    bool advanced;
    bool bloom, vignette, volume, touchObjectsActive;
  };
  // Bloom is on just for handheld with advanced graphics, vignette is off just for handheld
  // without them, and the volume is on just for desktop with them. The touch objects depend on the
  // device type alone.
  const Case cases[] = {
      {DeviceType::Desktop, true, false, true, true, false},
      {DeviceType::Desktop, false, false, true, false, false},
      {DeviceType::Handheld, true, true, true, false, true},
      {DeviceType::Handheld, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    // The old engine is destroyed before the new one is built. A plain assignment would construct
    // the second while the first, with its hub and scene, was still alive.
    engine.reset();
    engine = std::make_unique<Engine>();
    DeviceInfo::Current().SetDeviceType(c.type);
    // The stored value is inverted: 0 means advanced graphics are on and 1 means they are off.
    prefs->SetInt("Advanced Graphics", c.advanced ? 0 : 1);
    auto* effect = Make<lurk::PostProcess>("Camera");
    // Effect and volume start disabled, so finding them enabled proves that the start step
    // switched them on.
    effect->SetEnabled(false);
    auto* volume = Make<PostProcessVolume>("Volume");
    volume->SetEnabled(false);
    // These two objects are not handed to the hub and carry no component, so their names are what
    // marks them as touch controls.
    GameObject* joystick = scene().CreateObject("Joystick");
    GameObject* look = scene().CreateObject("Touch Look");
    BuildHub([&](GenericManager& h) { h.postProcess = effect; });
    Frames(1);
    const std::string label = std::string(c.type == DeviceType::Desktop ? "desktop" : "handheld") +
                              (c.advanced ? " advanced" : " plain");
    EXPECT_TRUE(effect->enabled()) << label;
    EXPECT_EQ(effect->bloom, c.bloom) << label;
    EXPECT_EQ(effect->vignette, c.vignette) << label;
    EXPECT_EQ(volume->enabled(), c.volume) << label;
    EXPECT_EQ(joystick->activeSelf(), c.touchObjectsActive) << label;
    EXPECT_EQ(look->activeSelf(), c.touchObjectsActive) << label;
  }
}

TEST_F(GenericManagerTest, MonsterPlayerFormSwitchesIconsMouthLoaderAndFog) {
  auto* bigIcon = Make<Image>("Big Icon");
  auto* smallIcon = Make<Image>("Small Icon");
  GameObject* mouth = scene().CreateObject("Mouth");
  GameObject* loader = scene().CreateObject("Run Loader");
  GenericManager* hub = BuildHub([&](GenericManager& h) {
    h.player2BigEnabledIcons = {bigIcon};
    h.player2SmallEnabledIcons = {smallIcon};
    h.player2Mouth = mouth;
    h.player2BigMouthHeight = 1.5f;
    h.player2SmallMouthHeight = 0.4f;
    h.runLoader = loader;
    h.useFogControl = true;
    h.fogBigMonster = 30;
    h.fogSmallMonster = 12;
  });
  Frames(1);
  // Turning big takes effect within the call, so no frame is run before the checks.
  hub->SetDuzadArizevMode(true);
  EXPECT_TRUE(bigIcon->enabled());
  EXPECT_FALSE(smallIcon->enabled());
  EXPECT_FLOAT_EQ(mouth->transform().localPosition.y, 1.5f);
  EXPECT_TRUE(loader->activeSelf());
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 30);

  hub->SetDuzadArizevMode(false);
  EXPECT_TRUE(bigIcon->enabled()) << "going small waits a frame";
  Frames(1);
  EXPECT_FALSE(bigIcon->enabled());
  EXPECT_TRUE(smallIcon->enabled());
  EXPECT_FLOAT_EQ(mouth->transform().localPosition.y, 0.4f);
  EXPECT_FALSE(loader->activeSelf());
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 12);

  // The big icon is already off in the small form; setting it again makes the starting state
  // explicit. The call below must bring back both the icon and the big form's fog, 30 instead of
  // 12, without a frame in between.
  bigIcon->SetEnabled(false);
  hub->SimpleInitDuzadArizev();
  EXPECT_TRUE(bigIcon->enabled());
  EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 30);
}

TEST_F(GenericManagerTest, SecondPlayerReferencesAndSpawnHeight) {
  auto* first = Make<lurk::PostProcess>("Camera 1");
  auto* second = Make<lurk::PostProcess>("Camera 2");
  GameObject* avatar = scene().CreateObject("Second Avatar");
  // The second player counts as spawned by height: -100 is still the parked position and -49 is
  // not, so the limit lies between the two.
  avatar->transform().localPosition = {0, -100, 0};
  GenericManager* hub = BuildHub([&](GenericManager& h) {
    h.postProcess = first;
    h.postProcess2 = second;
  });
  EXPECT_FALSE(hub->IsSecondPlayerSpawned()) << "no avatar set yet";
  hub->secondAvatarTransform = avatar;
  EXPECT_FALSE(hub->IsSecondPlayerSpawned());
  avatar->transform().localPosition = {0, -49, 0};
  EXPECT_TRUE(hub->IsSecondPlayerSpawned());
  hub->FixSecondPlayerReferences();
  // After the fix-up, PostProcess() hands out the second camera's effect in place of the one
  // assigned to postProcess.
  EXPECT_EQ(hub->PostProcess().Get(), second);
}

// A navigation mesh that covers the disc of radius 10 around the origin; paths are straight
// lines, partial when `partial` is set.
struct DiscNavigation : NavigationQuery {
  bool partial = false;
  bool SamplePosition(const glm::vec3& p, float maxDistance, int, NavigationHit& hit) const override {
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    // Horizontal distance beyond the rim, 0 inside the disc. Together with the height it gives the
    // distance to the nearest mesh point: (14, 0, 0) is 4 away and is moved to (10, 0, 0).
    const float outside = std::fmax(0.0f, r - 10);
    if (std::sqrt(outside * outside + p.y * p.y) > maxDistance) return false;
    hit.hit = true;
    hit.position = r > 10 ? glm::vec3(p.x * 10 / r, 0, p.z * 10 / r) : glm::vec3(p.x, 0, p.z);
    return true;
  }
  // Succeeds even for a partial path, so a caller has to look at the status and not just at the
  // return value. With two corners the path length is the straight distance.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, int, NavigationPath& path) const override {
    path.status = partial ? NavigationPathStatus::Partial : NavigationPathStatus::Complete;
    path.corners = {from, to};
    return true;
  }
};

TEST_F(GenericManagerTest, ReachabilityNeedsAMeshNearThePlayerAndACompletePathInRange) {
  const NavigationHit from{{0, 0, 0}, true};
  const MinMaxRange anyLength(0, 100);
  EXPECT_FALSE(GenericManager::CanReachPlayerFrom({3, 0, 0}, from, anyLength)) << "no navigation mesh";
  DiscNavigation navigation;
  NavigationQuery::SetCurrent(&navigation);
  struct Case {
    glm::vec3 player;
    MinMaxRange range;
    bool partial, expected;
  };
  // From the origin to (3, 0, 4) the path is 5 long: inside 0-100, too short for 6-100 and too
  // long for 0-4. The player at x = 14 is 4 off the mesh and still accepted, the one at 15.5 is
  // 5.5 off and refused, so the search radius lies between.
  const Case cases[] = {
      {{3, 0, 4}, {0, 100}, false, true},   {{3, 0, 4}, {6, 100}, false, false}, {{3, 0, 4}, {0, 4}, false, false},
      {{14, 0, 0}, {0, 100}, false, true},  {{15.5f, 0, 0}, {0, 100}, false, false},
      {{3, 0, 4}, {0, 100}, true, false},
  };
  for (const Case& c : cases) {
    navigation.partial = c.partial;
    EXPECT_EQ(GenericManager::CanReachPlayerFrom(c.player, from, c.range), c.expected)
        << c.player.x << "," << c.player.z << " range " << c.range.rangeStart << "-" << c.range.rangeEnd;
  }
  GenericManager* hub = BuildHub();
  EXPECT_FALSE(hub->CanReachPlayerFrom(from)) << "no player rig in the level";
  // The query is a local of this test, so the global pointer must be cleared before it goes out of
  // scope.
  NavigationQuery::SetCurrent(nullptr);
}

TEST_F(GenericManagerTest, BackToMainMenuLeavesOneFreshIdleNetworkLink) {
  SceneManager::SetBuildScenes({"menu"});
  GameObject* oldLinkObject = scene().CreateObject("Network Link");
  auto* oldLink = oldLinkObject->AddComponent<GameNetworking>();
  ASSERT_EQ(GameNetworking::Instance.Get(), oldLink);
  GenericManager* hub = BuildHub([](GenericManager& h) { h.networkLinkPrefab = "network_link"; });
  Frames(1);
  bool ranOnOldLink = false;
  // This callback belongs to the link about to be replaced; it must neither run during the change
  // nor pass to the new link.
  oldLink->CallWhenPlayer2Connected([&] { ranOnOldLink = true; });

  hub->BackToMainMenu();
  // The swap is finished when the call returns: the old link is dead and a new instance stands in
  // its place before any frame has run.
  EXPECT_FALSE(oldLinkObject->IsAlive());
  ASSERT_TRUE(GameNetworking::Instance);
  EXPECT_NE(GameNetworking::Instance.Get(), oldLink);
  // The scene change itself needs frames, so the menu and the surviving persistent objects are
  // checked after these.
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "menu");
  EXPECT_EQ(engine->PersistentScene().FindObjectsOfType<GameNetworking>().size(), 1u);
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF);
  EXPECT_FALSE(GenericManager::Instance) << "the level's hub went with its scene";
  ASSERT_TRUE(GameSettings::Instance);
  EXPECT_EQ(GameSettings::Instance.Get(), settings) << "the menu's settings copy destroyed itself";
  EXPECT_FALSE(ranOnOldLink);
}

}  // namespace
}  // namespace lurk
