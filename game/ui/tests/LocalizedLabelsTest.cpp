/*
 * Checks the components that translate or restyle labels and dropdowns, and the one that draws a
 * text file. The usual path is to start a manager, build labels with their components, run one
 * frame in which they do their work, and then compare text, font and size. Further frames show
 * that the work is not repeated. What goes wrong is reported on stderr, which the tests capture
 * around that frame. The text file tests add a UI system and a content folder of their own, and
 * the last one builds everything from a scene file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/ui/AutoLanguageDropdown.h"
#include "game/ui/AutoLanguageMultiText.h"
#include "game/ui/AutoLanguageText.h"
#include "game/ui/AutoLanguageTextWithSuffix.h"
#include "game/ui/AutoTextFormat.h"
#include "game/ui/GUILabelFromText.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {
namespace {

class LocalizedLabelsTest : public GameTest {
 protected:
  // Call this before the first frame of the labels, because they look for the manager then and do
  // not try again.
  void StartLocalization(SystemLanguage language, float fontFactor = 0.5f) {
    DeviceInfo::Current().SetLanguage(language);
    GameObject* o = scene().CreateObject("Localization");
    // Inactive until the font and factor are set, so that activation does not run with the
    // defaults.
    o->SetActive(false);
    auto* manager = o->AddComponent<LocalizationManager>();
    manager->russianFont = "WenQuanYiMicroHei";
    manager->russianFontMultiply = fontFactor;
    o->SetActive(true);
  }

  Label* MakeLabel(const std::string& text, int fontSize = 14) {
    auto* label = Make<Label>("Label");
    label->text = text;
    label->fontSize = fontSize;
    return label;
  }

  // Adds T to the label's own object and points it at the label. T needs a `text` member that is a
  // label handle, and further fields can still be filled in until the next frame.
  template <class T>
  T* On(Label* label) {
    T* c = label->gameObject().AddComponent<T>();
    c->text = Handle<Label>(label);
    return c;
  }

  Label* Translated(const std::string& editorText, const std::string& key, int fontSize = 14) {
    Label* label = MakeLabel(editorText, fontSize);
    On<AutoLanguageText>(label)->textId = key;
    return label;
  }
};

// Covers a known key, an unknown one that leaves the editor text standing, and a suffix. The
// second half overwrites the texts and runs more frames, which would bring the translations back
// if they were applied each frame.
TEST_F(LocalizedLabelsTest, LabelsTranslateOnceOnTheirFirstFrame) {
  StartLocalization(SystemLanguage::English);
  Label* play = Translated("editor", "play_text");
  Label* missing = Translated("Editor text", "no_such_key");
  Label* suffixed = MakeLabel("editor");
  auto* withSuffix = On<AutoLanguageTextWithSuffix>(suffixed);
  // The suffix contains a real key on purpose: were it looked up as well, the result would hold
  // "Play" instead of "play_text".
  withSuffix->textId = "level_text";
  withSuffix->suffix = " play_text:";  // shown as written, never looked up

  testing::internal::CaptureStderr();
  Frames(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(play->text, "Play");
  EXPECT_EQ(missing->text, "Editor text");
  EXPECT_NE(err.find("no_such_key"), std::string::npos) << err;
  EXPECT_EQ(suffixed->text, "Level play_text:");
  EXPECT_EQ(play->font, "default");
  EXPECT_EQ(play->fontSize, 14);

  play->text = "set by code";
  suffixed->text = "set by code";
  Frames(2);
  EXPECT_EQ(play->text, "set by code");
  EXPECT_EQ(suffixed->text, "set by code");
}

TEST_F(LocalizedLabelsTest, RussianAndChineseLabelsSwitchFontWithTheSizeRoundedHalfToEven) {
  struct Case {
    SystemLanguage language;
    bool switches;
  };
  for (const Case c : {Case{SystemLanguage::ChineseTraditional, true}, Case{SystemLanguage::Russian, true},
                       Case{SystemLanguage::Other, false}}) {
    // The old engine goes first; assigning alone would build the new one while the old, with the
    // previous language's manager, still exists.
    engine.reset();
    engine = std::make_unique<Engine>();
    StartLocalization(c.language, 0.5f);
    Label* fifteen = Translated("x", "play_text", 15);
    Label* thirteen = MakeLabel("set later", 13);
    // This component changes font and size but leaves the text, so the label must still read "set
    // later" afterwards.
    On<AutoTextFormat>(thirteen);
    Label* multi = MakeLabel("play_text", 15);
    On<AutoLanguageMultiText>(multi)->translationKeys = {"play_text"};
    Frames(1);
    const char* font = c.switches ? "WenQuanYiMicroHei" : "default";
    for (const Label* label : {fifteen, thirteen, multi}) EXPECT_EQ(label->font, font);
    EXPECT_EQ(fifteen->fontSize, c.switches ? 8 : 15);  // 7.5 -> 8
    EXPECT_EQ(thirteen->fontSize, c.switches ? 6 : 13);  // 6.5 -> 6
    EXPECT_EQ(multi->fontSize, c.switches ? 8 : 15);
    EXPECT_EQ(thirteen->text, "set later");
    EXPECT_NE(fifteen->text, "x");
    // Scaling again in the second frame would take 8 down to 4.
    Frames(1);
    EXPECT_EQ(fifteen->fontSize, c.switches ? 8 : 15) << "the size is scaled once";
  }
}

// The label's own text serves as the template: each listed key found in it is replaced where it
// stands, and the rest is kept.
TEST_F(LocalizedLabelsTest, MultiTextReplacesEveryListedKeyInItsEditorText) {
  StartLocalization(SystemLanguage::English);
  struct Case {
    const char* editorText;
    std::vector<std::string> keys;
    const char* shown;
  };
  // One listed key replaces both of its occurrences in the second case. In the fourth, a key
  // without translation stays as written and does not keep the next key from being replaced.
  const Case cases[] = {
      {"play_text / options_text", {"play_text", "options_text"}, "Play / Options"},
      {"play_text, play_text", {"play_text"}, "Play, Play"},
      {"play_text / options_text", {"options_text"}, "play_text / Options"},  // only listed keys
      {"no_such_key play_text", {"no_such_key", "play_text"}, "no_such_key Play"},
      {"yes_text", {"", "yes_text"}, "Yes"},  // an empty key is skipped, not replaced forever
  };
  std::vector<Label*> labels;
  for (const Case& c : cases) {
    labels.push_back(MakeLabel(c.editorText));
    On<AutoLanguageMultiText>(labels.back())->translationKeys = c.keys;
  }
  testing::internal::CaptureStderr();
  Frames(1);
  // Ends the capture and drops the report about the unknown key, which is expected here.
  testing::internal::GetCapturedStderr();
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text, cases[i].shown) << cases[i].editorText;
}

// Keys match options by position. With two keys for three options the last keeps its text "c";
// with two keys for one option the surplus key is reported and adds no option.
TEST_F(LocalizedLabelsTest, DropdownOptionsTakeTheTextsOfTheirKeys) {
  StartLocalization(SystemLanguage::English);
  Label* caption = MakeLabel("");
  auto* list = Make<Dropdown>("Quality");
  list->captionText = Handle<Label>(caption);
  list->AddOptions({"a", "b", "c"});
  // Choosing the second option before the translation lets the test see that the caption follows
  // the option's new text, not just that the list changed.
  list->SetValueWithoutNotify(1);
  auto* translate = list->gameObject().AddComponent<AutoLanguageDropdown>();
  translate->dropdown = Handle<Dropdown>(list);
  translate->optionsId = {"high_text", "medium_text"};

  auto* shortList = Make<Dropdown>("Short");
  shortList->AddOptions({"x"});
  auto* tooMany = shortList->gameObject().AddComponent<AutoLanguageDropdown>();
  tooMany->dropdown = Handle<Dropdown>(shortList);
  tooMany->optionsId = {"yes_text", "no_text"};

  testing::internal::CaptureStderr();
  Frames(1);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(list->options.size(), 3u);
  EXPECT_EQ(list->options[0].text, "High");
  EXPECT_EQ(list->options[1].text, "Medium");
  EXPECT_EQ(list->options[2].text, "c");
  EXPECT_EQ(caption->text, "Medium") << "the caption shows the translated choice";
  ASSERT_EQ(shortList->options.size(), 1u);
  EXPECT_EQ(shortList->options[0].text, "Yes");
  EXPECT_NE(err.find("2 keys for 1 options"), std::string::npos) << err;
}

// Two separate failures: a label with no manager to ask, and a component whose label handle was
// never set. Size 15 would show any scaling.
TEST_F(LocalizedLabelsTest, WithoutLabelOrLocalizationNothingChangesAndItIsReported) {
  Label* label = Translated("Editor text", "play_text", 15);
  auto* orphan = Make<AutoLanguageText>("Orphan");
  orphan->textId = "play_text";
  testing::internal::CaptureStderr();
  Frames(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(label->text, "Editor text");
  EXPECT_EQ(label->fontSize, 15);
  EXPECT_NE(err.find("no LocalizationManager"), std::string::npos) << err;
  EXPECT_NE(err.find("\"Orphan\": AutoLanguageText has no label"), std::string::npos) << err;
}

// Adds a UI system, so that what is drawn can be read back as quads, and points the content root
// at a folder the test may write to.
class GUILabelFromTextTest : public LocalizedLabelsTest {
 protected:
  // Text files are written to a content folder of the test's own, with the English table.
  GUILabelFromTextTest() : _savedRoot(SceneManager::ContentRoot()) {
    std::filesystem::create_directories(prefsDir / "text");
    // The scene file test starts a manager under the new root, which then needs its English table
    // there.
    std::filesystem::copy_file(_savedRoot + "/text/en.json", prefsDir / "text/en.json");
    SceneManager::SetContentRoot(prefsDir.string());
    engine->AddSystem(&ui);
    // A single opaque pixel is enough for the background, since only the quad's place and texture
    // are checked.
    UiTexture panel;
    panel.width = panel.height = 1;
    panel.pixels = {40, 40, 40, 255};
    ui.textures().Add("panel", panel);
  }
  ~GUILabelFromTextTest() override {
    // The engine belongs to the base fixture and outlives `ui`, so it must let go of the system
    // before that member is destroyed.
    engine->RemoveSystem(&ui);
    SceneManager::SetContentRoot(_savedRoot);
  }

  // The fields are filled while the object is inactive, since the file is read on activation: the
  // tests look at text() straight after this call.
  GUILabelFromText* MakeTextLabel(const std::string& file) {
    GameObject* o = scene().CreateObject("Credits");
    o->SetActive(false);
    auto* label = o->AddComponent<GUILabelFromText>();
    label->textFile = file;
    label->textBackground = "panel";
    label->position = {30, 40};
    o->SetActive(true);
    return label;
  }

  UiSystem ui;
  std::string _savedRoot;
};

TEST_F(GUILabelFromTextTest, ReadsItsFileOnceAndDrawsItEveryFrameWithAMargin) {
  std::ofstream(prefsDir / "credits.txt") << "Made by\nus";
  GUILabelFromText* credits = MakeTextLabel("credits.txt");
  EXPECT_EQ(credits->text(), "Made by\nus");
  // Rewriting the file after the load must not show: the glyph count below still has to match the
  // old text.
  std::ofstream(prefsDir / "credits.txt") << "changed";

  for (int frame = 0; frame < 2; ++frame) {
    Frames(1);
    const UiDrawList& list = ui.drawList();
    // "Made by" gives six glyph quads, as the space draws none, and "us" gives two.
    ASSERT_EQ(list.quads.size(), 1u + 8u) << "the background and the glyphs of \"Made by\" and \"us\"";
    const UiQuad& box = list.quads[0];
    EXPECT_EQ(box.texture, ui.textures().Find("panel"));
    EXPECT_FLOAT_EQ(box.x0, 30);
    EXPECT_FLOAT_EQ(box.y0, 40);
    float right = 0, bottom = 0;
    for (size_t i = 1; i < list.quads.size(); ++i) {
      // One unit of slack lets a glyph's quad begin slightly outside its nominal position.
      EXPECT_GE(list.quads[i].x0, box.x0 + GUILabelFromText::MARGIN - 1);
      EXPECT_GE(list.quads[i].y0, box.y0 + GUILabelFromText::MARGIN - 1);
      right = std::max(right, list.quads[i].x1);
      bottom = std::max(bottom, list.quads[i].y1);
    }
    EXPECT_NEAR(box.x1 - right, GUILabelFromText::MARGIN, 2) << "sized to fit the text";
    EXPECT_LE(bottom, box.y1 - GUILabelFromText::MARGIN + 1);
    // With the check above, the gap under the lowest glyph lies between MARGIN - 1 and MARGIN + 8;
    // a box much too tall for two lines would fail.
    EXPECT_GT(bottom, box.y1 - GUILabelFromText::MARGIN - 8);  // two lines fill the box
  }
  // Nothing may linger from the previous frame once the component is off.
  credits->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(ui.drawList().quads.empty());
}

// Two frames run with the file missing; the report must name both the file and the object, so that
// the faulty scene entry can be found.
TEST_F(GUILabelFromTextTest, AMissingTextFileIsReportedAndNothingIsDrawn) {
  testing::internal::CaptureStderr();
  GUILabelFromText* credits = MakeTextLabel("no/such/file.txt");
  Frames(2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no/such/file.txt"), std::string::npos) << err;
  EXPECT_NE(err.find("Credits"), std::string::npos) << err;
  EXPECT_TRUE(credits->text().empty());
  EXPECT_TRUE(ui.drawList().quads.empty());
}

// Shows that each component can be created by its type name and that its fields, lists and vectors
// are read. The "text" of a translating component names the object that holds the label, while the
// "text" of a Label is the string shown.
TEST_F(GUILabelFromTextTest, SceneFilesCreateAndFillEveryLabelComponent) {
  std::ofstream(prefsDir / "about.txt") << "v1";
  DeviceInfo::Current().SetLanguage(SystemLanguage::English);
  std::ofstream(prefsDir / "labels.json") << R"({ "objects": [
    { "name": "Localization", "components": [ { "type": "LocalizationManager" } ] },
    { "name": "Title", "components": [
      { "type": "Label", "text": "x", "fontSize": 20 },
      { "type": "AutoLanguageText", "textId": "credits_text", "text": "Title" } ] },
    { "name": "Level", "components": [
      { "type": "Label", "text": "x" },
      { "type": "AutoLanguageTextWithSuffix", "textId": "level_text", "suffix": " 3", "text": "Level" } ] },
    { "name": "Menu", "components": [
      { "type": "Label", "text": "play_text / options_text" },
      { "type": "AutoLanguageMultiText", "translationKeys": ["play_text", "options_text"], "text": "Menu" } ] },
    { "name": "Score", "components": [
      { "type": "Label", "text": "0" }, { "type": "AutoTextFormat", "text": "Score" } ] },
    { "name": "Quality", "components": [
      { "type": "Dropdown", "options": ["l", "h"] },
      { "type": "AutoLanguageDropdown", "dropdown": "Quality", "optionsId": ["low_text", "high_text"] } ] },
    { "name": "About", "components": [
      { "type": "GUILabelFromText", "textFile": "about.txt", "textBackground": "panel", "position": [5, 6] } ] }
  ] })";
  std::string error;
  ASSERT_TRUE(SceneManager::LoadNow((prefsDir / "labels.json").string(), error)) << error;
  Frames(1);
  // Looks the label up by object name with no null check, so a misspelt name crashes the test.
  auto textOf = [&](const char* name) { return scene().Find(name)->GetComponent<Label>()->text; };
  EXPECT_EQ(textOf("Title"), "Credits");
  EXPECT_EQ(textOf("Level"), "Level 3");
  EXPECT_EQ(textOf("Menu"), "Play / Options");
  EXPECT_EQ(textOf("Score"), "0");
  const Dropdown* quality = scene().Find("Quality")->GetComponent<Dropdown>();
  EXPECT_EQ(quality->options[0].text, "Low");
  EXPECT_EQ(quality->options[1].text, "High");
  const auto* about = scene().Find("About")->GetComponent<GUILabelFromText>();
  EXPECT_EQ(about->text(), "v1");
  EXPECT_EQ(about->position, glm::vec2(5, 6));
  ASSERT_FALSE(ui.drawList().quads.empty());
  // The background is the first quad drawn, so its left edge shows that the position from the file
  // is used.
  EXPECT_FLOAT_EQ(ui.drawList().quads[0].x0, 5);
}

}  // namespace
}  // namespace lurk
