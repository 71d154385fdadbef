/*
 * Covers the interface pieces that fade, time out or take keys: panels, keyboard focus inside a
 * panel, the hint view and the notification banner. A panel counts as open by its blocksRaycasts
 * flag, which is set at the end of an opening fade but cleared at the start of a closing one.
 * Toggling, key handling and the checks here all rest on that asymmetry. The fixtures build on the
 * hub fixture, yet most tests use just a controller and a panel, and a hub is created where the
 * player's status matters.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "game/core/Notification.h"
#include "game/core/PanelKeys.h"
#include "game/core/tests/HubFixture.h"

namespace lurk {
namespace {

class PanelsTest : public HubTest {
 protected:
  void SetUp() override {
    ui = Make<UiController>("UI");
    panel = Panel("Pause", false);
  }
  CanvasGroup* panel = nullptr;
};

TEST_F(PanelsTest, ToggleOpensAClosedPanelAndClosesAnOpenOne) {
  panel->interactable = false;  // as a scene may leave a closed panel
  ui->TogglePanel(panel);
  Frames(1);
  EXPECT_NEAR(panel->alpha, 0.2f, 1e-5);  // 10 alpha per second
  EXPECT_FALSE(panel->blocksRaycasts) << "an opening panel still counts as closed";
  // At 0.2 a frame the fade needs five frames; together with the one above six are run, one more
  // than needed.
  Frames(5);  // a tenth of a second, give or take a frame of rounding
  EXPECT_EQ(panel->alpha, 1);
  EXPECT_TRUE(panel->blocksRaycasts);
  EXPECT_TRUE(panel->interactable) << "an open panel's buttons answer";

  ui->TogglePanel(panel);
  EXPECT_FALSE(panel->blocksRaycasts) << "closing stops input before the fade";
  EXPECT_FALSE(panel->interactable);
  EXPECT_EQ(panel->alpha, 1);
  Frames(6);
  EXPECT_FLOAT_EQ(panel->alpha, 0);

  ui->TogglePanelSlow(panel);
  Run(0.5f);
  // The slow toggle moves 1 alpha per second, a tenth of the normal speed.
  EXPECT_NEAR(panel->alpha, 0.5f, 1e-4);
  Run(0.52f);
  EXPECT_TRUE(panel->blocksRaycasts);

  UiController::ForceStatus(panel, false);
  ui->TurnPanelOnWithoutRaycast(panel);
  Run(0.2f);
  EXPECT_FLOAT_EQ(panel->alpha, 1);
  EXPECT_FALSE(panel->blocksRaycasts) << "visible but not taking input";
  EXPECT_FALSE(panel->interactable);
  UiController::ForceStatus(panel, true);
  EXPECT_TRUE(panel->interactable);
}

TEST_F(PanelsTest, ANewRequestReplacesTheFadeRunningOnThePanel) {
  ui->TogglePanel(panel);
  Frames(2);  // opening, alpha 0.4, still closed
  ui->TogglePanel(panel);  // counts as closed, so it opens again rather than fighting
  // Four frames add at most 0.8, so reaching 1 shows that the new fade goes on from 0.4 and does
  // not start again at 0.
  Frames(4);
  EXPECT_FLOAT_EQ(panel->alpha, 1);
  EXPECT_TRUE(panel->blocksRaycasts);

  ui->TogglePanel(panel);
  Frames(2);
  UiController::ForceStatus(panel, true);
  // Five frames would be enough for a whole close fade, so one that was still alive would be
  // visible in alpha.
  Frames(5);
  EXPECT_FLOAT_EQ(panel->alpha, 1) << "the stopped close fade does not come back";
  EXPECT_TRUE(panel->blocksRaycasts);
}

TEST_F(PanelsTest, ForceStatusChangesAHalfFadedPanelAtOnce) {
  ui->TogglePanelSlow(panel);
  Run(0.5f);
  UiController::ForceStatus(panel, false);
  EXPECT_FLOAT_EQ(panel->alpha, 0);
  EXPECT_FALSE(panel->blocksRaycasts);
  Run(1);
  EXPECT_FLOAT_EQ(panel->alpha, 0) << "the interrupted fade stays stopped";
  UiController::ForceStatus(panel, true);
  EXPECT_FLOAT_EQ(panel->alpha, 1);
  EXPECT_TRUE(panel->blocksRaycasts);
  // Nothing is expected of a null panel except that the call returns.
  UiController::ForceStatus(nullptr, true);
}

class PanelKeysTest : public PanelsTest {
 protected:
  PanelKeysTest() {
    // The input state is process-wide, so keys left over from an earlier test are cleared before
    // this one begins.
    Input::state().Reset();
    engine->AddSystem(&input);
  }
  // The input system is a member of this class and is destroyed before the base class's engine, so
  // the engine must let go of it first.
  ~PanelKeysTest() override { engine->RemoveSystem(&input); }
  InputSystem input{false};
};

// A panel with a button that cannot be pressed (the post-death panel's Play again in a
// two-player game), a button, a whole-number slider, a fine slider and a cancel button.
TEST_F(PanelKeysTest, KeysMoveTheFocusPressStepAndCancelOnlyWhileThePanelIsOpen) {
  // Sends the named keys, separated by spaces, as one timeline and runs a single frame. All names
  // in a call are pressed in that same frame, so separate presses of one key need separate calls.
  auto keys = [&](const std::string& names) {
    std::string script;
    for (size_t start = 0; start < names.size();) {
      // At the last name find returns npos, which min cuts to the string's length; start then
      // moves past the end and the loop stops.
      const size_t end = std::min(names.find(' ', start), names.size());
      const std::string key = names.substr(start, end - start);
      script += "at 0 key down " + key + "\nframe 0 key up " + key + "\n";
      start = end + 1;
    }
    InputTimeline timeline;
    std::string error;
    ASSERT_TRUE(InputTimeline::Parse(script, "keys", Input::state().bindings(), timeline, error)) << error;
    input.SetTimeline(std::move(timeline));
    Frames(1);
  };
  std::vector<std::string> pressed;
  auto button = [&](const std::string& name) {
    GameObject* o = scene().CreateObject(name, &panel->transform());
    auto* b = o->AddComponent<Button>();
    o->AddComponent<Outline>()->SetEnabled(false);
    b->onClick.AddListener([&pressed, name] { pressed.push_back(name); });
    return b;
  };
  auto slider = [&](const std::string& name, bool whole) {
    auto* s = scene().CreateObject(name, &panel->transform())->AddComponent<Slider>();
    s->minValue = whole ? 1.0f : 0.0f;
    s->maxValue = whole ? 10.0f : 1.0f;
    s->wholeNumbers = whole;
    s->SetValueWithoutNotify(whole ? 4.0f : 0.5f);
    return s;
  };
  // The locked button comes first among the panel's children, so the initial focus has to skip it.
  button("Locked")->interactable = false;
  Button* first = button("First");
  Slider* steps = slider("Steps", true);
  Slider* fine = slider("Fine", false);
  Button* cancel = button("Cancel");
  auto* keysOfPanel = panel->gameObject().AddComponent<PanelKeys>();
  keysOfPanel->cancelButton = cancel;

  keys("Return Escape DownArrow");
  EXPECT_TRUE(pressed.empty()) << "a closed panel takes no keys";
  UiController::ForceStatus(panel, true);
  Frames(1);
  EXPECT_EQ(keysOfPanel->Focused(), first) << "the first control that can be pressed";
  EXPECT_TRUE(first->GetComponent<Outline>()->enabled());
  keys("Return");
  keys("Space");
  EXPECT_EQ(pressed, (std::vector<std::string>{"First", "First"}));
  // Both keys fall in one frame: the focus moves to the slider first, and the step then applies to
  // it, taking 4 to 5.
  keys("DownArrow RightArrow");
  EXPECT_EQ(steps->value(), 5);
  EXPECT_FALSE(first->GetComponent<Outline>()->enabled());
  keys("LeftArrow LeftArrow");  // one press per frame
  keys("LeftArrow");
  EXPECT_EQ(steps->value(), 3);
  keys("DownArrow RightArrow");
  // The fine slider moves by 0.1 a press, from 0.5 to 0.6, where the whole-number one moves by 1.
  EXPECT_NEAR(fine->value(), 0.6f, 1e-5f);
  keys("DownArrow");
  EXPECT_EQ(keysOfPanel->Focused(), cancel);
  // On a button, which has no value to step, the right arrow moves the focus on instead.
  keys("RightArrow");
  EXPECT_EQ(keysOfPanel->Focused(), first) << "past the last control back to the first";
  keys("UpArrow");
  EXPECT_EQ(keysOfPanel->Focused(), cancel);
  pressed.clear();
  keys("Escape");
  EXPECT_EQ(pressed, std::vector<std::string>{"Cancel"});
  // The toggle clears the panel's raycast flag at once, so Return finds it closed although it is
  // still visible.
  ui->TogglePanel(panel);
  keys("Return");
  EXPECT_EQ(pressed.size(), 1u) << "a closing panel takes no keys";
}

TEST_F(PanelsTest, HintStaysItsTimeAndIsDroppedWhileDead) {
  GenericManager* hub = BuildHub();
  Frames(1);
  hint->Show("First");
  Run(2.0f);
  hint->Show("Second");  // replaces the first and gets the full time
  EXPECT_EQ(hint->GetText(), "Second");
  // 4.7 s after the first hint and 2.7 s after the second, the view is still up; it goes off
  // within the next 0.1 s, so a hint lasts between 2.7 and 2.8 s.
  Run(2.7f);
  EXPECT_TRUE(hint->hintView->activeSelf());
  Run(0.1f);
  EXPECT_FALSE(hint->hintView->activeSelf());
  EXPECT_FLOAT_EQ(hint->timer(), 0);

  hub->CurrentPlayerStatus = PlayerStatus::DEAD;
  hint->Show("While dead");
  hint->Show();
  EXPECT_FALSE(hint->hintView->activeSelf());
  EXPECT_EQ(hint->GetText(), "Second");
  hub->CurrentPlayerStatus = PlayerStatus::IDLE;
  Frames(1);
  EXPECT_FALSE(hint->hintView->activeSelf()) << "dropped, not queued";

  hint->Show("Again");
  Run(1);
  hint->hintView->SetActive(false);
  hint->Show();  // shows the current text again, without restarting the timer
  EXPECT_EQ(hint->GetText(), "Again");
  // Together with the second before, this makes 2.8 s from the original Show, so the hint ends on
  // the first timer.
  Run(1.8f);
  EXPECT_FALSE(hint->hintView->activeSelf());

  hint->Show("Off with the component");
  hint->SetEnabled(false);
  EXPECT_FALSE(hint->hintView->activeSelf());
}

class NotificationTest : public HubTest {
 protected:
  // The banner is a child of an open panel, because a notification also watches its parent group
  // and ends when that has faded out.
  void SetUp() override {
    parent = Panel("Options", true);
    GameObject* bannerObject = scene().CreateObject("Banner", &parent->gameObject().transform());
    banner = bannerObject->AddComponent<CanvasGroup>();
    banner->alpha = 0;
    banner->blocksRaycasts = false;
    notification = bannerObject->AddComponent<Notification>();
    notification->canvasGroup = banner;
    notification->parentCanvasGroup = parent;
  }
  // Seconds from now until the banner has faded out again.
  float TimeOnScreen() {
    float t = 0;
    // The limit of 20 s keeps a banner that never ends from hanging the test.
    while (notification->Showing() && t < 20) {
      Frames(1);
      t += DT;
    }
    return t;
  }
  CanvasGroup* parent = nullptr;
  CanvasGroup* banner = nullptr;
  Notification* notification = nullptr;
};

TEST_F(NotificationTest, AppearsStaysAndFadesOut) {
  notification->Show();
  EXPECT_TRUE(notification->Showing());
  Run(0.48f);
  EXPECT_FLOAT_EQ(banner->alpha, 0) << "appears after half a second";
  Run(0.3f);
  EXPECT_FLOAT_EQ(banner->alpha, 1);
  // 0.5 delay + 0.2 fade in + 2 on screen + 0.2 fade out
  EXPECT_NEAR(TimeOnScreen() + 0.78f, 2.9f, 0.05f);
  EXPECT_FLOAT_EQ(banner->alpha, 0);

  notification->moreTime = true;
  notification->Show();
  // With moreTime the cycle lasts 3 s longer, 5.9 s in place of 2.9.
  EXPECT_NEAR(TimeOnScreen(), 5.9f, 0.05f);
}

TEST_F(NotificationTest, ASecondShowHoldsItUpAQuarterSecondLonger) {
  notification->Show();
  const float once = TimeOnScreen();
  notification->Show();
  // One second in, the banner is fully visible, so the second Show arrives during its stay. It
  // adds 0.25 s to the total; a restarted cycle would add about a whole second.
  Run(1);
  notification->Show();
  EXPECT_TRUE(notification->Showing());
  const float twice = TimeOnScreen() + 1;
  EXPECT_NEAR(twice - once, 0.25f, 0.03f);
}

TEST_F(NotificationTest, ClosingTheParentPanelCancelsInTheSameFrame) {
  auto* ui = Make<UiController>("UI");
  notification->Show();
  Run(1);
  ASSERT_GT(banner->alpha, 0);
  ui->TogglePanel(parent);
  int frames = 0;
  while (parent->alpha > 0 && frames < 50) {
    Frames(1);
    ++frames;
    // While any of the panel is still visible the banner must stay, so it may not be cancelled
    // merely because closing has begun.
    if (parent->alpha > 0) {
      EXPECT_TRUE(notification->Showing());
    }
  }
  EXPECT_FLOAT_EQ(parent->alpha, 0);
  EXPECT_FALSE(notification->Showing()) << "cancelled in the frame the panel reached 0";
  EXPECT_FLOAT_EQ(banner->alpha, 0);
  // Longer than the rest of a normal cycle, so a cycle that had survived the cancelling would show
  // here.
  Run(3);
  EXPECT_FLOAT_EQ(banner->alpha, 0);
}

TEST_F(NotificationTest, FadeOffNowSkipsTheRestOfTheCycle) {
  notification->Show();
  Run(1);
  notification->FadeOffNow();
  EXPECT_TRUE(notification->Showing());
  // An untouched cycle would run to 2.9 s; now just the 0.2 s fade-out remains, with one frame to
  // spare.
  Run(0.22f);
  EXPECT_FALSE(notification->Showing());
  EXPECT_FLOAT_EQ(banner->alpha, 0);
  notification->FadeOffNow();  // idle: nothing to do
  EXPECT_FALSE(notification->Showing());
}

TEST_F(NotificationTest, DeactivatingTheBannerMidCycleDoesNotBlockLaterShows) {
  notification->Show();
  Run(1);
  // Cuts the cycle off in the middle. Were it still counted as running, the next Show would merely
  // prolong it and no banner would appear.
  notification->gameObject().SetActive(false);
  notification->gameObject().SetActive(true);
  // Cleared by hand, so the full alpha checked below has to come from the new cycle, which reaches
  // it after 0.7 s.
  banner->alpha = 0;
  notification->Show();
  Run(0.8f);
  EXPECT_FLOAT_EQ(banner->alpha, 1);
}

}  // namespace
}  // namespace lurk
