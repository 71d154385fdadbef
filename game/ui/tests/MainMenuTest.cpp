/*
 * Plays the main menu the way a user does, by click, touch and key, and checks which panels are
 * open, what the preferences hold and which scene is loaded. A test first seeds preferences or
 * device data, then loads the menu, because the menu's first screen depends on them. After that it
 * alternates an input with a stretch of game time, since panels and notices change over frames and
 * not within the click. Some tests go on into the hospital level, through the loading screen, as a
 * network host or by a direct load, to see that the menu's choices arrive there.
 */
#include <gtest/gtest.h>

#include "engine/platform/Preferences.h"

#include "game/core/GameSettings.h"

#include "engine/ui/Button.h"

#include "engine/ui/InputField.h"

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Json.h"
#include "engine/core/QualitySettings.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/GameComponents.h"
#include "engine/ui/Outline.h"
#include "game/core/PanelKeys.h"
#include "game/net/GameNetworking.h"
#include "game/core/Notification.h"
#include "game/core/ProgressBar.h"
#include "game/player/SensitivitySlider.h"
#include "game/ui/MainMenuManager.h"
#include "game/ui/PlayMenuController.h"
#include "game/ui/SettingSwitch.h"
#include "game/ui/tests/MenuFixture.h"

namespace lurk {
namespace {

// Full scene paths for Object, Text and Click. Open and Panel put "Canvas/" in front themselves,
// so they take the bare panel name instead.
const char* const OPTIONS = "Canvas/Options";
const char* const PLAY = "Canvas/Play Panel";

class MainMenuTest : public MenuTest {
 protected:
  // The count must be stored before LoadMenu, because the menu chooses between the first-touch
  // screen, the community offer and the plain menu from it. Tests that want to click the main
  // menu's buttons at once pass 3; 2 brings the community offer.
  void StartAfterRuns(int timesPlayed) {
    prefs->SetInt("Played Times", timesPlayed);
    LoadMenu();
    Run(0.5f);
  }
  PlayMenuController& playMenu() { return *Object("Play Menu")->GetComponent<PlayMenuController>(); }
  MainMenuManager& menu() { return *Object("Main Menu Manager")->GetComponent<MainMenuManager>(); }
  std::string Text(const std::string& path) { return Object(path)->GetComponent<Label>()->text; }
  bool Showing(const std::string& notification) {
    return Object("Canvas/" + notification)->GetComponent<Notification>()->Showing();
  }
  // Clicks the drop-down open, then its option (the list opens below it, one item high each).
  void ChooseOption(const std::string& path, int option) {
    // The first click only opens the list; the option needs a press of its own, which Click cannot
    // give because it aims at the middle of a named object.
    Click(path);
    auto* dropdown = Object(path)->GetComponent<Dropdown>();
    ASSERT_TRUE(dropdown->expanded());
    const UiRect r = Object(path)->GetComponent<RectTransform>()->GetScreenRect();
    // Aims at the middle of the option's row, with y growing downwards. For a box at y 100, 40
    // high, with items 30 high, option 1 gives 100 + 40 + 1.5 * 30 = 185, the middle of the row
    // from 170 to 200.
    const float y = r.y + r.height + (static_cast<float>(option) + 0.5f) * dropdown->itemHeight;
    ui.PointerDown(PointerEventData::MOUSE_POINTER, r.x + r.width / 2, y);
    ui.PointerUp(PointerEventData::MOUSE_POINTER, r.x + r.width / 2, y);
    Frames(1);
  }
  // Game time for a panel change to finish before its result is checked; Click itself runs a
  // single frame.
  void Settle() { Run(0.3f); }
};

// One continuous story on one preference store: the later steps depend on the run count and the
// level choice that the earlier ones leave behind.
TEST_F(MainMenuTest, AFirstLaunchTapsThroughThePlayMenuAndTheLoadingScreenIntoTheHospital) {
  LoadMenu();
  EXPECT_TRUE(Open("First Touch"));
  EXPECT_FALSE(Open("Main Menu"));
  Click("Canvas/First Touch", 0);  // a finger
  Settle();
  EXPECT_TRUE(Open("Main Menu"));
  EXPECT_FALSE(Open("First Touch"));
  // The first touch already counts as run 1, while still in the menu. Loading the hospital makes
  // it 2, which is what brings the community offer at the end of this test.
  EXPECT_EQ(GameSettings::Instance->TimesPlayed(), 1);

  Click("Canvas/Main Menu/Play Button");
  Settle();
  ASSERT_TRUE(Open("Play Panel"));
  EXPECT_EQ(Text(std::string(PLAY) + "/Level Title"), "Abandoned hospital");
  EXPECT_EQ(Object(std::string(PLAY) + "/Level Picture")->GetComponent<Image>()->sprite, "level_hospital");
  EXPECT_TRUE(ui.textures().Find("level_hospital")) << "the picture rendered from the hospital is loaded";

  // The three levels exist; a level whose scene file is missing is refused with a notice.
  Click(std::string(PLAY) + "/Next Level");
  EXPECT_EQ(Text(std::string(PLAY) + "/Level Title"), "Remote field");
  // The number is a position in the build scene list, where 0 is the menu, so 2 is the farm and 3
  // the tunnels.
  EXPECT_TRUE(PlayMenuController::LevelAvailable(2));
  EXPECT_TRUE(PlayMenuController::LevelAvailable(3));
  Click(std::string(PLAY) + "/Levels/Level 3");
  EXPECT_EQ(Text(std::string(PLAY) + "/Level Title"), "Old tunnels");
  // Only position 3 changes, the level just selected, so the refusal can come from nothing but its
  // missing scene file.
  SceneManager::SetBuildScenes({"menu", "hospital", "farm", "no_such_level"});
  Click(std::string(PLAY) + "/Start Button");
  Run(1);
  EXPECT_TRUE(Showing("Level Notification"));
  EXPECT_EQ(Text("Canvas/Level Notification/Text"), "This level is not part of this version of the game yet.");
  // The refusal has to come before the transition starts; otherwise the player would be left
  // behind the fade.
  EXPECT_FALSE(Open("First Play Fade"));
  // The full list goes back before the next start, which loads a level from it.
  SceneManager::SetBuildScenes({"menu", "hospital", "farm", "tunnels"});
  Click(std::string(PLAY) + "/Next Level");
  EXPECT_EQ(playMenu().SelectedIndex(), 1) << "level 3 loops to 1";

  Click(std::string(PLAY) + "/Start Button");
  EXPECT_TRUE(Open("First Play Fade"));
  AudioSource* tutorialMusic = Object("Tutorial Music")->GetComponent<AudioSource>();
  EXPECT_TRUE(tutorialMusic->isPlaying());
  // The fade, the change of music and the loading screen take game time, so this waits for the
  // screen for up to 3 s. By then the two tracks have swapped: menu music at 0, tutorial music at
  // 1.
  ASSERT_TRUE(RunUntil([&] { return Open("Loading Screen"); }, 3));
  // Compares the first 30 characters, up to and including the space after "the", so the rest of
  // the hint may change freely.
  EXPECT_EQ(Text("Canvas/Loading Screen/Tutorial Text").substr(0, 30), "Move with the joystick on the ");
  EXPECT_EQ(Object("Music")->GetComponent<AudioSource>()->volume, 0) << "the menu music has faded out";
  EXPECT_EQ(tutorialMusic->volume, 1);

  // The first run shows 10 % before the level loads, for the first-run delay.
  auto* bar = Object("Canvas/Loading Screen")->GetComponent<ProgressBar>();
  Run(1.5f);
  EXPECT_NEAR(bar->shownProgress(), 0.1f, 1e-4);
  EXPECT_FALSE(bar->loading());

  // A finger already resting when the prompt shows does not continue; a new touch does.
  Play({"touch down 0 100 100"});
  ASSERT_TRUE(RunUntil([&] { return Open("Loading Screen/Touch Text"); }, 6));
  EXPECT_EQ(bar->shownProgress(), 1);
  // Finger 0 has been down since before the prompt, as its timeline holds no "touch up". Half a
  // second with the scene still "menu" shows that a held touch is not taken for a new one.
  Run(0.5f);
  EXPECT_EQ(scene().name(), "menu");
  // Play feeds one line per frame, so finger 0 lifts a frame before finger 1 lands, and the touch
  // that continues is clearly a fresh one.
  Play({"touch up 0", "touch down 1 600 300", "touch up 1"});
  ASSERT_TRUE(RunUntil([&] { return scene().name() == "hospital"; }, 2));
  Frames(2);
  EXPECT_EQ(prefs->GetInt("Preferred Level"), 1);
  EXPECT_EQ(GameSettings::Instance->TimesPlayed(), 2);

  // Back by the pause menu: Esc, Main menu, Yes; the main menu itself comes, with the
  // community offer of a second run.
  Key("Escape");
  // Open looks below "Canvas/" only, and the level's pause panels lie below "Pause Canvas/", so
  // they need a lookup of their own.
  auto pauseOpen = [&](const char* panel) {
    return UiController::IsOpen(*Object(std::string("Pause Canvas/") + panel)->GetComponent<CanvasGroup>());
  };
  ASSERT_TRUE(RunUntil([&] { return pauseOpen("Pause Menu"); }, 1));
  Click("Pause Canvas/Pause Menu/Main Menu");
  ASSERT_TRUE(RunUntil([&] { return pauseOpen("Exit Menu"); }, 1));
  Click("Pause Canvas/Exit Menu/Yes");
  ASSERT_TRUE(RunUntil([&] { return scene().name() == "menu"; }, 3));
  Settle();
  EXPECT_TRUE(Open("Main Menu"));
  EXPECT_FALSE(Open("First Touch"));
  EXPECT_TRUE(Open("Community Offer"));
}

// The level file exists but names an unknown component type, so the failure comes during loading
// and not as the refusal of a missing file. The player must end up on the play panel, with a
// notice and a working Back button.
TEST_F(MainMenuTest, ABrokenLevelFileTakesThePlayerBackToTheLevelChoice) {
  const std::filesystem::path broken = prefsDir / "hospital.json";
  std::ofstream(broken) << "{ \"objects\": [ { \"name\": \"Door\",\n \"components\": [ { \"type\": \"NoSuchDoor\" } ] } ] }";
  // A build scene entry may be a file path as well as a name; the broken file takes the hospital's
  // position, 1.
  SceneManager::SetBuildScenes({"menu", broken.string(), "farm", "tunnels"});
  StartAfterRuns(3);
  Click("Canvas/Main Menu/Play Button");
  Settle();
  testing::internal::CaptureStderr();
  Click(std::string(PLAY) + "/Start Button");
  ASSERT_TRUE(RunUntil([&] { return Panel("Loading Screen")->alpha > 0; }, 3));
  // Waiting for 0 alone would pass at once, as the loading screen starts out invisible. The wait
  // above proves that it appeared first.
  ASSERT_TRUE(RunUntil([&] { return Panel("Loading Screen")->alpha == 0; }, 3));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(broken.string() + ":2:"), std::string::npos) << err;
  Settle();
  EXPECT_EQ(scene().name(), "menu");
  EXPECT_TRUE(Open("Play Panel"));
  EXPECT_FALSE(Open("First Play Fade"));
  EXPECT_TRUE(Showing("Level Notification"));
  Click(std::string(PLAY) + "/Back Button");
  Settle();
  EXPECT_TRUE(Open("Main Menu"));
}

// A two-player host shows the hourglass, not the bar, and switches every instance (itself too)
// to the level; a level outside 1 to 3 switches nothing.
TEST_F(MainMenuTest, AHostLoadsTheLevelByItsNetworkNameBehindTheHourglass) {
  StartAfterRuns(3);
  std::string error;
  ASSERT_TRUE(GameNetworking::Instance->StartHost(error)) << error;
  auto* bar = Object("Canvas/Loading Screen")->GetComponent<ProgressBar>();
  // The refused number leaves the scene as it was, so the same bar can be used again for the valid
  // one below.
  bar->LoadScene(5);
  Frames(3);
  EXPECT_EQ(scene().name(), "menu");
  EXPECT_EQ(Panel("Loading Screen/Bar")->alpha, 0);
  EXPECT_TRUE(Object("Canvas/Loading Screen/Sandclock")->GetComponent<Image>()->enabled());
  EXPECT_FALSE(bar->loading());
  bar->LoadScene(GameSettings::HOSPITAL_SCENE);
  Frames(2);
  EXPECT_EQ(scene().name(), "hospital");
  // Ends the hosting before the fixture takes the engine down; another test here expects the
  // network status to be OFF.
  GameNetworking::Instance->StopNetworking();
}

// Changes each option through its widget and reads the preference straight after, without leaving
// the screen. The hospital is then loaded to show that the stored values take effect there.
TEST_F(MainMenuTest, SettingsAreStoredAtOnceAndApplyInTheLevel) {
  StartAfterRuns(3);
  Click("Canvas/Main Menu/Options Button");
  Settle();
  ASSERT_TRUE(Open("Options"));
  auto* hard = Object(std::string(OPTIONS) + "/Hard Mode/Switch")->GetComponent<SettingSwitch>();
  // The states are C strings, so they are compared by content and not by pointer.
  EXPECT_STREQ(hard->state(), SettingSwitch::OFF_TRANSITION);
  Click(std::string(OPTIONS) + "/Hard Mode/Switch");
  EXPECT_EQ(prefs->GetInt("Hard Mode"), 1);
  EXPECT_STREQ(hard->state(), SettingSwitch::ON_TRANSITION);
  // Advanced graphics is stored inverted: 1 means off.
  Click(std::string(OPTIONS) + "/Advanced Graphics/Switch");
  // The option starts on, so the first click turns it off and stores 1; the second turns it on
  // again and stores 0.
  EXPECT_EQ(prefs->GetInt("Advanced Graphics"), 1);
  Click(std::string(OPTIONS) + "/Advanced Graphics/Switch");
  EXPECT_EQ(prefs->GetInt("Advanced Graphics"), 0);
  EXPECT_TRUE(GameSettings::Instance->AdvancedGraphics());

  const std::string frameRate = std::string(OPTIONS) + "/Frame Rate/Dropdown";
  EXPECT_EQ(Text(frameRate + "/Caption"), "High");
  // High is already selected, so the choice goes to Medium and back to make picking High a real
  // change. The stored number is the position in the list: High 0, Medium 1, Low 2.
  ChooseOption(frameRate, 1);
  ChooseOption(frameRate, 0);
  Run(1);
  EXPECT_TRUE(Showing("Frame Rate Notification")) << "High on a high-end device warns";
  ChooseOption(frameRate, 2);
  EXPECT_EQ(Text(frameRate + "/Caption"), "Low");
  EXPECT_EQ(prefs->GetInt("Frame Rate"), 2);

  // By keyboard: Tab goes round the screen's controls back to the slider, Right moves it.
  const std::string slider = std::string(OPTIONS) + "/Sensitivity/Slider";
  auto* keys = Object(OPTIONS)->GetComponent<PanelKeys>();
  // Six controls and six Tabs make exactly one round, so the focus ends on the slider where it
  // began. A control added to this screen changes the number needed.
  for (int i = 0; i < 6; ++i) Key("Tab");  // slider, two switches, drop-down, Controls, Back
  ASSERT_TRUE(keys->Focused());
  EXPECT_EQ(&keys->Focused()->gameObject(), Object(slider));
  EXPECT_TRUE(Object(slider)->GetComponent<Outline>()->enabled()) << "the focus shows";
  // A key press moves the slider by one step and stores it at once: 5 after this press, 6 after
  // the next, and 6 is what the level must read at the end.
  Key("Right");
  EXPECT_EQ(prefs->GetInt("Look Sensitivity"), 5);
  Key("Right");
  EXPECT_EQ(prefs->GetInt("Look Sensitivity"), 6);

  Key("Escape");
  Settle();
  EXPECT_TRUE(Open("Main Menu"));
  EXPECT_FALSE(Open("Options"));

  // In the level: one life, 60 Hz halved, the stored sensitivity for the look.
  std::string error;
  // Loads the level directly, leaving out the play menu and the loading screen, so only the stored
  // settings can carry the choices over.
  ASSERT_TRUE(SceneManager::LoadNow("hospital", error)) << error;
  Frames(2);
  JsonValue dump;
  JsonError jsonError;
  ASSERT_TRUE(ParseJson(DumpGameState(), dump, jsonError)) << jsonError.message;
  // The single life comes from Hard Mode switched on above, and the target of 30 from the frame
  // rate left at Low.
  EXPECT_EQ(dump.Find("lives")->number, 1);
  EXPECT_EQ(QualitySettings::targetFrameRate, 30);
  EXPECT_EQ(SensitivitySlider::StoredValue(), 6);
}

TEST_F(MainMenuTest, EveryScreenGoesBackWithEscapeAndItsBackButton) {
  StartAfterRuns(3);
  struct Screen {
    const char* opener;
    const char* panel;
    const char* back;
  };
  // The opener and back entries are full paths for Click, the panel is a bare name for Open. The
  // exit dialog has no Back button, so its No button takes that part.
  const Screen screens[] = {
      {"Canvas/Main Menu/Play Button", "Play Panel", "Canvas/Play Panel/Back Button"},
      {"Canvas/Main Menu/Options Button", "Options", "Canvas/Options/Back Button"},
      {"Canvas/Main Menu/Multiplayer Button", "Multimode Screen", "Canvas/Multimode Screen/Back Button"},
      {"Canvas/Main Menu/Community Button", "Community", "Canvas/Community/Back Button"},
      {"Canvas/Main Menu/Exit Button", "Exit Dialog", "Canvas/Exit Dialog/No Button"},
  };
  for (const Screen& s : screens) {
    // Both ways back are tried on each screen, ten rounds in all. A round must end on the main
    // menu, because the next one clicks its opener there.
    for (bool escape : {true, false}) {
      Click(s.opener);
      Settle();
      ASSERT_TRUE(Open(s.panel)) << s.panel;
      EXPECT_FALSE(Open("Main Menu")) << s.panel;
      if (escape) Key("Escape");
      else Click(s.back);
      Settle();
      EXPECT_FALSE(Open(s.panel)) << s.panel << (escape ? " by Escape" : " by its button");
      EXPECT_TRUE(Open("Main Menu")) << s.panel;
      EXPECT_TRUE(Open("Foreground")) << s.panel;
    }
  }
  // Escape on the main menu asks before quitting; Yes quits after the fade.
  Key("Escape");
  Settle();
  ASSERT_TRUE(Open("Exit Dialog"));
  Click("Canvas/Exit Dialog/Yes Button");
  // Click has run one frame by now, so a request made directly by the button would already show
  // here.
  EXPECT_FALSE(engine->quitRequested());
  ASSERT_TRUE(RunUntil([&] { return engine->quitRequested(); }, 2));
}

// The host and join panels: names keep letters and digits in upper case, an empty name keeps
// the start disabled, and without the service a start only shows the notice (the join screen
// has saved its name by then, the host screen has not).
TEST_F(MainMenuTest, TheHostAndJoinPanelsTakeNamesAndStartOnlyWithTheService) {
  StartAfterRuns(3);
  Click("Canvas/Main Menu/Multiplayer Button");
  Settle();
  Click("Canvas/Multimode Screen/Host Button");
  Settle();
  ASSERT_TRUE(Open("Host Panel"));
  auto* name = Object("Canvas/Host Panel/Name Field")->GetComponent<InputField>();
  auto* start = Object("Canvas/Host Panel/Start Button")->GetComponent<Button>();
  // Clears whatever the field was filled with, so the disabled button follows from the empty name.
  name->SetText("");
  Frames(1);
  EXPECT_FALSE(start->interactable) << "no name, no start";
  // The hyphen is dropped and the letters are raised, so "ab-1" becomes "AB1".
  name->SetText("ab-1");
  Frames(1);
  EXPECT_EQ(name->text(), "AB1");
  EXPECT_TRUE(start->interactable);
  // The checks below hold only without the service, so the test stops here if one has been found.
  ASSERT_NE(menu().IsServerAvailable, MainMenuManager::ServerStatus::AVAILABLE);
  Click("Canvas/Host Panel/Start Button");
  Settle();
  EXPECT_TRUE(Showing("No Internet Notification"));
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF) << "nothing starts";
  // From the host panel Escape goes back one level, to the multiplayer screen and not to the main
  // menu, so Join can be clicked next.
  Key("Escape");
  Settle();
  EXPECT_TRUE(Open("Multimode Screen"));
  Click("Canvas/Multimode Screen/Join Button");
  Settle();
  ASSERT_TRUE(Open("Join Panel"));
  Object("Canvas/Join Panel/Name Field")->GetComponent<InputField>()->SetText("xyz");
  Click("Canvas/Join Panel/Connect Button");
  Settle();
  // The host screen asks for the service before anything else; the join screen saves first.
  EXPECT_EQ(GameSettings::PreferenceStore().GetString("Host Address"), "");
  EXPECT_EQ(GameSettings::PreferenceStore().GetString("Join Address"), "XYZ");
  EXPECT_EQ(GameNetworking::CurrentNetworkStatus(), NetworkStatus::OFF);
}

TEST_F(MainMenuTest, ThePrivacyPageOpensOnTheSecondPressWhileTheNoticeShows) {
  std::vector<std::string> opened;
  // Records the address in place of opening a browser. The lambda refers to the local vector, so
  // it must be taken out again before the test ends.
  SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  StartAfterRuns(3);
  Click("Canvas/Main Menu/Policy Button");
  Run(1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(Showing("Policy Notification"));
  Click("Canvas/Main Menu/Policy Button");
  ASSERT_EQ(opened.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
  // Long enough for the notice to go away, after which a press counts as a first one again and
  // opens nothing.
  Run(8);
  Click("Canvas/Main Menu/Policy Button");
  EXPECT_EQ(opened.size(), 1u) << "after the notice is gone a press shows it again";
  SetUrlOpener(nullptr);
}

TEST_F(MainMenuTest, TheMonsterChoiceIsOfferedOnHandheldsOnly) {
  for (DeviceType device : {DeviceType::Desktop, DeviceType::Handheld}) {
    // Each device gets a fresh engine and menu. The device type has to be set before the menu
    // loads, since the button's presence is settled by then.
    Restart();
    DeviceInfo::Current().SetDeviceType(device);
    StartAfterRuns(3);
    const bool handheld = device == DeviceType::Handheld;
    // Uses the scene's Find because Object would report the missing button as a failure, and on a
    // desktop it is meant to be missing.
    EXPECT_EQ(scene().Find("Canvas/Main Menu/Monster Button") != nullptr, handheld);
    if (!handheld) continue;
    Click("Canvas/Main Menu/Monster Button");
    Settle();
    EXPECT_TRUE(Open("Monsters Panel"));
    Click("Canvas/Monsters Panel/Select Button");
    Settle();
    EXPECT_TRUE(Open("Main Menu"));
    // The default of -1 tells a stored choice of monster 0 apart from nothing stored.
    EXPECT_EQ(prefs->GetInt("Preferred Monster", -1), 0);
  }
}

TEST_F(MainMenuTest, TheCommunityOfferShowsAfterTheSecondRun) {
  StartAfterRuns(2);
  EXPECT_TRUE(Open("Community Offer"));
  Click("Canvas/Community Offer/Not Now Button");
  Settle();
  EXPECT_FALSE(Open("Community Offer"));
}

// Uses the same run count as the test above, where the offer does show, so its absence here comes
// from the language. The offer's panel still exists but stays closed, while the button and the
// separation are gone from the scene.
TEST_F(MainMenuTest, AChineseMenuHasNoCommunityButtonNorOffer) {
  DeviceInfo::Current().SetLanguage(SystemLanguage::Chinese);
  StartAfterRuns(2);
  EXPECT_FALSE(Open("Community Offer"));
  EXPECT_EQ(scene().Find("Community Button"), nullptr);
  EXPECT_EQ(scene().Find("Separation"), nullptr);
  EXPECT_EQ(Text("Canvas/Main Menu/Play Button/Text"), "开始游戏");
}

}  // namespace
}  // namespace lurk
