/*
 * Drives the controls as a player would, by sending pointer, wheel and text input to the UI system
 * at screen positions, and checks the values and callbacks that come out. An element needs an
 * enabled graphic to be hit, so the tests give each control an `Image` before pressing it.
 * Listeners append to local vectors, which lets a test check the order and number of notifications
 * as well as the final value. The last test loads its controls from scene text instead of building
 * them in code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/tests/UiTestScene.h"

namespace lurk {
namespace {

// Records every pointer event it receives.
struct Recorder : Behaviour, PointerDownHandler, PointerUpHandler, DragHandler, InitializePotentialDragHandler {
  std::vector<std::string> events;
  glm::vec2 lastDrag{0, 0};
  bool immediate = false;  // drags without the threshold
  // The event is writable here so that the handler can decide whether the threshold applies to the
  // drag that may follow. The flag therefore has to be set before the press.
  void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = !immediate; }
  void OnPointerDown(const PointerEventData& e) override { events.push_back("down" + std::to_string(e.pointerId)); }
  void OnPointerUp(const PointerEventData& e) override { events.push_back("up" + std::to_string(e.pointerId)); }
  void OnDrag(const PointerEventData& e) override {
    events.push_back("drag" + std::to_string(e.pointerId));
    lastDrag = e.position;
  }
};

class UiInput : public UiTestScene {
 protected:
  // A 100 x 40 button centred at screen (x, y) on 800 x 600, counting its clicks.
  Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, int& clicks) {
    // Turns screen coordinates, with y down, into an offset from the canvas centre, with y up:
    // (100, 100) becomes (-300, 200). This also holds for a parent made by `Panel`, which covers
    // the whole canvas and so has the same centre.
    GameObject* o = Element(name, parent, {x - 400, 300 - y}, {100, 40});
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    // The counter is held by reference, so the caller's variable has to live as long as clicks can
    // arrive.
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }
  // Press and release at the same point, with no move in between, so it can't turn into a drag.
  void Click(float x, float y, int pointer = PointerEventData::MOUSE_POINTER) {
    ui.PointerDown(pointer, x, y);
    ui.PointerUp(pointer, x, y);
  }
};

TEST_F(UiInput, ClicksReachTheTopmostElementThatTakesInput) {
  int below = 0;
  int onPanel = 0;
  MakeButton("Below", nullptr, 400, 300, below);
  // Made after the first button, the panel is the later sibling and so lies on top of it.
  GameObject* panel = Panel("Panel");
  MakeButton("On Panel", panel, 100, 100, onPanel);

  Click(400, 300);  // the panel's background covers the button beneath it
  EXPECT_EQ(below, 0);

  // Turning off `blocksRaycasts` takes the whole group out of hit testing, so the press goes on to
  // what lies beneath. Turning off `interactable` further down keeps the group in the way but
  // makes its controls ignore the press.
  Group(panel)->blocksRaycasts = false;  // an open-looking panel that lets input through
  Click(400, 300);
  Click(100, 100);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(onPanel, 0);  // its own controls let it through too

  Group(panel)->blocksRaycasts = true;
  Group(panel)->interactable = false;  // takes the press, but its controls ignore it
  Click(100, 100);
  Click(400, 300);
  EXPECT_EQ(onPanel, 0);
  EXPECT_EQ(below, 1);

  Group(panel)->interactable = true;
  Click(100, 100);
  EXPECT_EQ(onPanel, 1);
  // Released somewhere else: no click.
  ui.PointerDown(PointerEventData::MOUSE_POINTER, 100, 100);
  // The release lands on the panel's background. A click needs press and release on the same
  // button, so the count stays at 1.
  ui.PointerUp(PointerEventData::MOUSE_POINTER, 600, 500);
  EXPECT_EQ(onPanel, 1);
}

// The two areas split the screen at x = 400, one finger starting in each. Their events are
// interleaved to show that one finger's state doesn't disturb the other's.
TEST_F(UiInput, TouchesAreTrackedPerFingerAndDragsStartPastTheThreshold) {
  GameObject* left = Element("Joystick", nullptr, {-200, 0}, {400, 600});
  left->AddComponent<Image>();
  Recorder* stick = left->AddComponent<Recorder>();
  GameObject* right = Element("Look", nullptr, {200, 0}, {400, 600});
  right->AddComponent<Image>();
  Recorder* look = right->AddComponent<Recorder>();

  ui.PointerDown(0, 100, 300);
  ui.PointerDown(1, 600, 300);
  ui.PointerMove(0, 105, 300);  // within the drag threshold
  ui.PointerMove(0, 130, 300);
  ui.PointerMove(1, 650, 320);
  ui.PointerMove(0, 700, 300);  // a drag keeps its element even off its rectangle
  ui.PointerUp(0, 700, 300);
  ui.PointerUp(1, 650, 320);
  // The 5 px move leaves no entry. The moves to 130 and to 700 give one drag each, the second
  // although x = 700 is over the other area.
  EXPECT_EQ(stick->events, (std::vector<std::string>{"down0", "drag0", "drag0", "up0"}));
  EXPECT_EQ(stick->lastDrag, glm::vec2(700, 300));
  EXPECT_EQ(look->events, (std::vector<std::string>{"down1", "drag1", "up1"}));

  // A handler that turns the threshold off gets the smallest movement.
  stick->events.clear();
  stick->immediate = true;
  ui.PointerDown(2, 100, 300);
  ui.PointerMove(2, 101, 300);
  ui.PointerUp(2, 101, 300);
  EXPECT_EQ(stick->events, (std::vector<std::string>{"down2", "drag2", "up2"}));
  stick->immediate = false;

  // A second press of a finger whose release was lost ends the first one.
  stick->events.clear();
  ui.PointerDown(3, 100, 300);
  ui.PointerDown(3, 120, 300);
  // The system supplies the missing release before the new press, so a handler sees downs and ups
  // in pairs.
  EXPECT_EQ(stick->events, (std::vector<std::string>{"down3", "up3", "down3"}));
}

// The value follows the pointer's share of the width: x = 350 is 50 / 200 = 0.25 along, which
// gives 1 + 0.25 * 8 = 3 in the range 1..9. The fill shows the same share through its right
// anchor.
TEST_F(UiInput, SliderFollowsThePointerWithinItsRange) {
  GameObject* o = Element("Sensitivity", nullptr, {0, 0}, {200, 20});  // x 300..500
  o->AddComponent<Image>();
  GameObject* fill = Element("Fill", o, {0, 0}, {0, 0}, {0, 0}, {1, 1});
  auto* slider = o->AddComponent<Slider>();
  slider->fillRect = fill->GetComponent<RectTransform>();
  slider->minValue = 1;
  slider->maxValue = 9;
  std::vector<float> changes;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  ui.PointerDown(0, 350, 300);  // a quarter along
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 0.25f);
  ui.PointerMove(0, 900, 300);  // dragged past the end
  EXPECT_FLOAT_EQ(slider->value(), 9);
  ui.PointerUp(0, 900, 300);
  // One entry for the press and one for the move. The release changes nothing and so reports
  // nothing.
  EXPECT_EQ(changes, (std::vector<float>{3, 9}));

  slider->wholeNumbers = true;
  // Rounded to the nearest whole number and reported, which makes the third entry. The silent call
  // below is still clamped to the range, from -3 to 1, but adds none.
  slider->SetValue(4.6f);
  EXPECT_FLOAT_EQ(slider->value(), 5);
  slider->SetValueWithoutNotify(-3);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_EQ(changes.size(), 3u);

  slider->interactable = false;
  ui.PointerDown(0, 500, 300);
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

// The toggles are centred at x 200, 400 and 600 and share a group that holds them to one at a
// time. Changes are logged as the toggle's index with + for on or - for off.
TEST_F(UiInput, TogglesFlipOnClickAndCanBeSetSilently) {
  GameObject* groupObject = engine.ActiveScene().CreateObject("Levels");
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = Element("Level " + std::to_string(i), nullptr, {-200.0f + 200 * i, 0}, {100, 100});
    o->AddComponent<Image>();
    auto* t = o->AddComponent<Toggle>();
    t->group = group;
    t->graphic = Element("Check", o, {0, 0}, {20, 20})->AddComponent<Image>();
    // The index is captured by value because the loop variable changes and then goes away, while
    // `changes` outlives the loop and is captured by reference.
    t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  toggles[0]->SetIsOnWithoutNotify(true);
  // One frame runs before the check marks are looked at, so that the components' own updates have
  // had their turn.
  engine.Tick(1.0f / 60);
  EXPECT_TRUE(toggles[0]->graphic->enabled());
  EXPECT_FALSE(toggles[1]->graphic->enabled());
  EXPECT_TRUE(changes.empty());

  Click(400, 300);  // the middle toggle
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[0]->isOn());
  // The toggle that gives way reports before the one that was clicked.
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));

  Click(400, 300);  // the group keeps one toggle on
  EXPECT_TRUE(toggles[1]->isOn());

  changes.clear();
  // Setting a toggle silently still switches off the others in the group, and that is silent too.
  toggles[2]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_TRUE(changes.empty());

  // With this set, a click on the only toggle that is on may leave the group with none.
  group->allowSwitchOff = true;
  Click(600, 300);
  EXPECT_FALSE(toggles[2]->isOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"2-"}));
}

TEST_F(UiInput, DropdownChoosesFromItsOpenList) {
  GameObject* o = Element("Frame Rate", nullptr, {0, 100}, {200, 30});  // y 185..215
  o->AddComponent<Image>();
  auto* dropdown = o->AddComponent<Dropdown>();
  dropdown->captionText = Element("Caption", o, {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Label>();
  dropdown->AddOptions({"High", "Medium", "Low"});
  std::vector<int> changes;
  dropdown->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
  // Adding options fills the caption with the current choice at once, before any click.
  EXPECT_EQ(dropdown->captionText->text, "High");

  Click(400, 200);
  ASSERT_TRUE(dropdown->expanded());
  // Counts the quads with the list closed, then opens it again, because both the comparison and
  // the click on an item below need it open.
  const std::size_t closedQuads = [&] {
    dropdown->Hide();
    std::size_t n = ui.BuildDrawList().quads.size();
    dropdown->Show();
    return n;
  }();
  EXPECT_GT(ui.BuildDrawList().quads.size(), closedQuads);  // the list is drawn

  // Items are 30 px tall below the control: the third one spans y 275..305.
  Click(400, 290);
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->captionText->text, "Low");
  // Opening, hiding and showing the list report nothing; only the choice does.
  EXPECT_EQ(changes, (std::vector<int>{2}));

  Click(400, 200);
  Click(50, 550);  // outside the list: closes, chooses nothing
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value(), 2);

  // The options are edited directly, leaving "Medium" and "Low" while the value is still 2.
  // Setting 5 brings it back into range as 1, and since that differs from 2 it is reported.
  dropdown->options.erase(dropdown->options.begin());
  dropdown->SetValue(5);  // clamped to the last option
  EXPECT_EQ(dropdown->value(), 1);
  dropdown->SetValueWithoutNotify(0);
  EXPECT_EQ(dropdown->captionText->text, "Medium");
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST(InputFieldRules, EachValidationAcceptsOnlyItsCharacters) {
  using V = InputField::CharacterValidation;
  // The function returns the character to store, which may differ from the one typed, or 0 to drop
  // it. A minus counts only at the front of a number, and a decimal takes one point. Names get a
  // capital at the start of each word, small letters elsewhere and single spaces. An address keeps
  // one @ and no two dots in a row.
  const struct {
    V rule;
    std::u32string typed;
    std::u32string kept;
  } cases[] = {
      {V::None, U"a b\t-1", U"a b-1"},
      {V::Integer, U"-12-3.4", U"-1234"},
      {V::Decimal, U"-1.2.5x", U"-1.25"},
      {V::Alphanumeric, U"ab-1 \u00E9Z", U"ab1Z"},
      {V::Name, U"jOHN  o'neil", U"John O'neil"},
      {V::EmailAddress, U"a..b@c@d.e", U"a.b@cd.e"},
  };
  for (const auto& c : cases) {
    std::u32string text;
    for (char32_t ch : c.typed) {
      // Each character is judged against the text kept so far and not the text typed, so a dropped
      // one has no effect on those after it.
      const char32_t kept = InputField::ValidateCharacter(c.rule, text, static_cast<int>(text.size()), ch);
      if (kept != 0) text.push_back(kept);
    }
    EXPECT_EQ(text, c.kept) << static_cast<int>(c.rule);
  }
}

TEST_F(UiInput, InputFieldTakesTypedTextWhileFocused) {
  GameObject* o = Element("Name", nullptr, {0, 0}, {200, 40});
  o->AddComponent<Image>();
  auto* field = o->AddComponent<InputField>();
  field->textComponent = Element("Text", o, {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Label>();
  field->placeholder = Element("Hint", o, {0, 0}, {0, 0}, {0, 0}, {1, 1})->AddComponent<Label>();
  field->characterLimit = 6;
  // The match-name rule: letters and digits only, stored in upper case.
  field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
    // Small and capital ASCII letters lie 32 apart, so this turns 'a' (97) into 'A' (65).
    if (c >= U'a' && c <= U'z') return c - 32;
    return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ? c : 0;
  };
  std::vector<std::string> changes;
  std::vector<std::string> ended;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });

  ui.TextInput("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  Click(400, 300);
  ASSERT_TRUE(field->isFocused());
  ui.TextInput("ab-1");
  // The dash is dropped by the rule and the rest is stored in upper case.
  EXPECT_EQ(field->text(), "AB1");
  EXPECT_EQ(field->textComponent->text, "AB1");
  EXPECT_FALSE(field->placeholder->enabled());
  ui.TextInput("cdefg");
  // Three of the six places were taken, so C, D and E fit and the rest is cut off without refusing
  // the whole input.
  EXPECT_EQ(field->text(), "AB1CDE");  // the limit
  ui.Backspace();
  EXPECT_EQ(field->text(), "AB1CD");
  Click(50, 50);  // pressing elsewhere ends the edit
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"AB1CD"}));
  // Each input call reports once, however many characters it brings. Ending the edit goes to the
  // other event and adds nothing here.
  EXPECT_EQ(changes, (std::vector<std::string>{"AB1", "AB1CDE", "AB1CD"}));

  // A stored value goes through the same rule.
  field->SetTextWithoutNotify("x-y\xE4\xBD\xA0z12345");
  // The dash and the three-byte character are dropped before they count towards the limit, so X,
  // Y, Z, 1, 2 and 3 fill the six places.
  EXPECT_EQ(field->text(), "XYZ123");
  EXPECT_EQ(changes.size(), 3u);
}

// The content is 800 px tall in a 200 px view, which leaves 600 px to scroll. Position 1 shows the
// top and 0 the bottom, so at 0 the content's top is at 200 - 600 = -400 and halfway it is at
// -100.
TEST_F(UiInput, ScrollViewMovesElasticallyAndReportsItsPosition) {
  GameObject* view = Element("Credits", nullptr, {0, 0}, {200, 200});  // y 200..400
  view->AddComponent<Image>();
  GameObject* content = Element("Content", view, {0, 0}, {0, 800}, {0, 1}, {1, 1}, {0.5f, 1});
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content->GetComponent<RectTransform>();
  scroll->horizontal = false;
  // Without inertia the content has no speed of its own after a release, so the movement seen then
  // is the spring back alone.
  scroll->inertia = false;
  auto contentTop = [&] { return content->GetComponent<RectTransform>()->GetScreenRect().y; };

  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // showing the top
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(contentTop(), 200 - 600);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(contentTop(), 200 - 300);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);

  // Pulled 400 px down from the top: the content follows less than the finger...
  scroll->SetVerticalNormalizedPosition(1);
  ui.PointerDown(0, 400, 250);
  ui.PointerMove(0, 400, 650);
  const float pulled = contentTop() - 200;
  EXPECT_GT(pulled, 0);
  EXPECT_LT(pulled, 400);
  ui.PointerUp(0, 400, 650);
  // ...and springs back once released.
  for (int i = 0; i < 120; ++i) engine.Tick(1.0f / 60);
  // The 120 frames make two seconds, after which the content only has to be near its resting
  // place, since a spring closes in on it gradually.
  EXPECT_NEAR(contentTop(), 200, 0.5f);

  scroll->movementType = ScrollRect::MovementType::Clamped;
  ui.PointerDown(0, 400, 250);
  ui.PointerMove(0, 400, 650);
  // The same pull as before, but in this mode the content stops at the edge even while the finger
  // is still down.
  EXPECT_FLOAT_EQ(contentTop(), 200);
  ui.PointerUp(0, 400, 650);
  // The wheel: one step down shows 20 px further down; a big step up stops at the top.
  ui.Scroll(400, 300, 0, -1);
  EXPECT_FLOAT_EQ(contentTop(), 180);
  ui.Scroll(400, 300, 0, 5);
  // Five steps up would be 100 px, from 180 to 280, but the top may not go below the view's own at
  // 200.
  EXPECT_FLOAT_EQ(contentTop(), 200);

  // Disabled, it no longer drags.
  scroll->SetEnabled(false);
  ui.PointerDown(0, 400, 350);
  ui.PointerMove(0, 400, 250);
  ui.PointerUp(0, 400, 250);
  EXPECT_FLOAT_EQ(contentTop(), 200);
}

// A component whose method a scene's button calls by name.
struct MenuProbe : Behaviour {
  std::vector<int> selected;
  void Select(int level) { selected.push_back(level); }
};

TEST_F(UiInput, ButtonsFromSceneDataCallNamedMethods) {
  ComponentRegistry& registry = ComponentRegistry::Global();
  // The loader finds component types by name, so the built-in ones and the probe both have to be
  // registered before the scene text is loaded. The registry is shared by the whole process.
  RegisterUiComponents(registry);
  registry.Add<MenuProbe>("MenuProbe", [](FieldSet<MenuProbe>& f) { f.Method("Select", &MenuProbe::Select); });
  const std::string scene = R"({ "objects": [
    { "name": "Menu", "components": [ { "type": "MenuProbe" } ] },
    { "name": "Canvas", "components": [ { "type": "RectTransform" }, { "type": "Canvas" } ],
      "children": [ { "name": "Play", "components": [
        { "type": "RectTransform", "sizeDelta": [100, 40] },
        { "type": "Image" },
        { "type": "Button", "onClick": [ { "target": "Menu", "component": "MenuProbe",
                                           "method": "Select", "int": 2 } ] } ] } ] } ] })";
  auto loaded = std::make_unique<Scene>("menu");
  std::string error;
  ASSERT_TRUE(LoadSceneText(scene, "menu.json", *loaded, error)) << error;
  // The scene built by `SetUp` is no longer the active one after this, so `root` and `scaler`, and
  // `Element` without a parent, must not be used from here on.
  engine.ActivateScene(std::move(loaded));
  // The data gives the button only a size, so it relies on the default anchors to sit at the
  // centre of the 800 x 600 screen.
  Click(400, 300);
  MenuProbe* probe = engine.ActiveScene().Find("Menu")->GetComponent<MenuProbe>();
  EXPECT_EQ(probe->selected, (std::vector<int>{2}));

  // A call to a method the target does not have refuses the file, with its line.
  std::string bad = scene;
  // The 8 characters replaced are the name with its two quotes, and the new name has the same
  // length, so the rest of the text stays valid.
  bad.replace(bad.find("\"Select\""), 8, "\"Selekt\"");
  Scene refused("bad");
  // Loaded into a scene of its own, so the refused text can't touch the active one.
  EXPECT_FALSE(LoadSceneText(bad, "menu.json", refused, error));
  EXPECT_NE(error.find("menu.json:"), std::string::npos) << error;
  EXPECT_NE(error.find("Selekt"), std::string::npos) << error;
}

}  // namespace
}  // namespace lurk
