/*
 * Tests single settings and menu widgets without the menu scene: each test builds the few objects
 * it needs in code, wires their fields and runs frames. Widgets that read their fields at startup
 * are put on an inactive object, which is activated after the wiring. Stored preferences and the
 * device type are set before the settings and widgets are made, as these take their first values
 * from them.
 */
#include <gtest/gtest.h>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/tests/HubFixture.h"
#include "game/ui/AutoScroll.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/ui/DropdownFrameRate.h"
#include "game/ui/MonsterMenuController.h"
#include "game/ui/SpinButton.h"
#include "game/ui/StartStoryTweener.h"

namespace lurk {
namespace {

class SettingsWidgetsTest : public HubTest {
 protected:
  // A single canvas group serves as both the notice and its parent, which is all that Showing
  // needs here.
  Notification* Banner(const std::string& name) {
    CanvasGroup* group = Panel(name, false);
    auto* n = group->gameObject().AddComponent<Notification>();
    n->canvasGroup = group;
    n->parentCanvasGroup = group;
    return n;
  }
  DropdownFrameRate* FrameRateDropdown(Notification* warning) {
    GameObject* o = scene().CreateObject("Frame Rate");
    // Inactive until the list and the warning are assigned, so the widget starts with both in
    // place. All three options go in; the widget itself takes High away on a low-end device.
    o->SetActive(false);
    auto* list = o->AddComponent<Dropdown>();
    list->AddOptions({"High", "Medium", "Low"});
    auto* widget = o->AddComponent<DropdownFrameRate>();
    widget->dropdown = list;
    widget->notification = warning;
    o->SetActive(true);
    return widget;
  }
};

TEST_F(SettingsWidgetsTest, FrameRateListByDeviceTierWithTheWarningOnlyForHighOnAHighEndDevice) {
  for (bool lowEnd : {false, true}) {
    // The old engine is destroyed before the new one is made. Assigning alone would build the
    // second while the first still existed.
    engine.reset();
    engine = std::make_unique<Engine>();
    // A handheld stands for the low end here and a desktop for the high end.
    DeviceInfo::Current().SetDeviceType(lowEnd ? DeviceType::Handheld : DeviceType::Desktop);
    prefs->SetInt("Frame Rate", 1);
    settings = MakeSettings();
    Notification* warning = Banner("Warning");
    Dropdown* list = FrameRateDropdown(warning)->dropdown.Get();
    Frames(1);
    ASSERT_EQ(list->options.size(), lowEnd ? 2u : 3u);
    EXPECT_EQ(list->options[0].text, lowEnd ? "Medium" : "High");
    // The stored number is a position in the list shown, so 1 selects Medium of three options but
    // Low of two.
    EXPECT_EQ(list->value(), 1);
    // Position 0 is High on the high end, which warns, and Medium on the low end, which does not.
    // Both store 0.
    list->SetValue(0);
    Run(1);
    EXPECT_EQ(warning->Showing(), !lowEnd) << (lowEnd ? "low end" : "high end");
    EXPECT_EQ(prefs->GetInt("Frame Rate"), 0);
  }
}

TEST_F(SettingsWidgetsTest, AutoScrollRunsDownFromItsStartUntilPressedOrAtTheEnd) {
  auto* view = Make<ScrollRect>("View");
  auto* scroll = view->gameObject().AddComponent<AutoScroll>();
  scroll->scrollRect = view;
  scroll->defaultValue = 1;
  // Half the range per second: from 1 the view is at 0.5 after one second and at the end after
  // two. The tolerance of 0.011 allows for about 0.02 s of scrolling.
  scroll->scrollSpeed = 0.5f;
  GameObject* bar = scene().CreateObject("Bar");
  view->verticalScrollbar = bar;
  scroll->ResetOperation();
  EXPECT_FALSE(view->enabled()) << "no dragging before it moves";
  EXPECT_FALSE(bar->activeSelf());
  Run(1);
  EXPECT_NEAR(scroll->currentValue(), 0.5f, 0.011f);
  EXPECT_TRUE(view->enabled());
  // A press switches the component off and leaves the position where it was.
  scroll->OnPointerDown(PointerEventData{});
  EXPECT_FALSE(scroll->enabled());
  Run(1);
  EXPECT_NEAR(scroll->currentValue(), 0.5f, 0.011f) << "a press stops it";

  // A reset also revives a scroller that a press has stopped, and puts it back at its start value.
  scroll->ResetOperation();
  EXPECT_EQ(scroll->currentValue(), 1);
  // The way down takes 2 s; the extra half second shows that the value stops at exactly 0 and does
  // not run past it.
  Run(2.5f);
  EXPECT_EQ(scroll->currentValue(), 0);
  EXPECT_FALSE(scroll->enabled()) << "it stops at the end";
}

TEST_F(SettingsWidgetsTest, SpinButtonTurnsWhileHeldAndNeverWhileDisabled) {
  auto* image = Make<Image>("Spin");
  auto* spin = image->gameObject().AddComponent<SpinButton>();
  spin->img = image;
  spin->OnPointerDown(PointerEventData{});
  EXPECT_TRUE(spin->Rotating());
  spin->OnPointerUp(PointerEventData{});
  EXPECT_FALSE(spin->Rotating());
  // Pressed again without a release, so that disabling has to end the turning by itself.
  spin->OnPointerDown(PointerEventData{});
  spin->SetEnabled(false);
  EXPECT_FALSE(spin->Rotating());
  EXPECT_FALSE(image->enabled());
  spin->SetEnabled(true);
  EXPECT_TRUE(image->enabled());
}

TEST_F(SettingsWidgetsTest, SkippingTheStoryWhileItFadesInHidesItAndFadesTheLevelInAfterTimeToFade) {
  GenericManager* hub = BuildHub([](GenericManager& h) {
    h.skipFirstFadeOut = true;  // the story panel starts the fade
    h.initialFadeSpeed = 1;
  });
  // The touch controls start closed, so finding them open later proves that the end of the story
  // opened them.
  touch->alpha = 0;
  touch->blocksRaycasts = false;
  CanvasGroup* story = Panel("Story", false);
  CanvasGroup* skip = Panel("Skip", false);
  GameObject* o = scene().CreateObject("Story Tweener");
  auto* tweener = o->AddComponent<StartStoryTweener>();
  tweener->myCanvasGroup = story;
  tweener->button = skip;
  tweener->touchControls = touch;
  tweener->uiController = ui;
  tweener->timeToFade = 0.5f;
  // Stops partway through the story's fade. The two assertions below make sure that Skip really
  // interrupts it, which is the case under test.
  Run(1.4f);
  ASSERT_GT(story->alpha, 0);
  ASSERT_LT(story->alpha, 1) << "still fading in";
  EXPECT_EQ(fade->color.a, 1) << "black until the story ends";
  tweener->Skip();
  // 0.3 s is still within timeToFade of 0.5, so the story is hidden but the controls are not back
  // yet. The next 0.3 s make 0.6 and pass it.
  Run(0.3f);
  EXPECT_EQ(story->alpha, 0);
  EXPECT_FALSE(UiController::IsOpen(*touch));
  Run(0.3f);
  EXPECT_TRUE(UiController::IsOpen(*touch));
  Run(0.5f);
  EXPECT_LT(fade->color.a, 1) << "the level fades in";
  EXPECT_EQ(skip->alpha, 0);
  (void)hub;
}

TEST_F(SettingsWidgetsTest, TheMonsterChoiceIsStoredBySelectAndForgottenByBack) {
  prefs->SetInt("Preferred Monster", 1);
  settings = MakeSettings();
  auto* group = Make<ToggleGroup>("Monsters");
  std::vector<Toggle*> toggles;
  GameObject* o = scene().CreateObject("Monster Menu");
  // Stays inactive until the toggles are in the list, since the menu selects the stored monster's
  // toggle when it starts.
  o->SetActive(false);
  auto* menu = o->AddComponent<MonsterMenuController>();
  for (int i = 0; i < 2; ++i) {
    Toggle* t = Make<Toggle>("Monster " + std::to_string(i));
    t->group = group;
    toggles.push_back(t);
    // The position in this list is the number that gets stored, so the order of adding matters.
    menu->toggles.emplace_back(t);
  }
  o->SetActive(true);
  Frames(1);
  EXPECT_EQ(menu->preferredMonster, 1);
  EXPECT_TRUE(toggles[1]->isOn());

  toggles[0]->SetIsOn(true);
  EXPECT_EQ(menu->preferredMonster, 0);
  // Picking a toggle changes only the menu's own value. The preference still holds 1, and that is
  // what the reset goes back to.
  menu->ResetMonster();
  Run(0.1f);
  EXPECT_TRUE(toggles[0]->isOn()) << "restored only after 0.15 s";
  // Brings the time since the reset to 0.2 s, past the delay of 0.15 s.
  Run(0.1f);
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_EQ(menu->preferredMonster, 1);

  toggles[0]->SetIsOn(true);
  // Only now is the choice written; the same toggle was picked before the reset without being
  // stored.
  menu->SelectMonster();
  EXPECT_EQ(prefs->GetInt("Preferred Monster"), 0);
}

}  // namespace
}  // namespace lurk
