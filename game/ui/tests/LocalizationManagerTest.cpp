/*
 * Checks how the localisation manager picks a language's table, scales fonts, reports missing keys
 * and refuses damaged tables. Most tests start a manager through the fixture and query it at once,
 * without running a frame, so its set-up has to be complete when its object becomes active. The
 * manager is a singleton, so a test that needs several in turn destroys each before starting the
 * next. The table tests call the static loader and need no manager.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/core/SceneManager.h"
#include "engine/ui/Label.h"
#include "game/core/tests/GameTestSupport.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {
namespace {

class LocalizationManagerTest : public GameTest {
 protected:
  // Starts a manager as a scene would. The device language is set first and the object stays
  // inactive until the font fields are filled, so activation finds them all in place. The pointer
  // is returned even when the new manager has destroyed itself because another is alive.
  LocalizationManager* Start(SystemLanguage language, float fontFactor = 0.5f) {
    DeviceInfo::Current().SetLanguage(language);
    GameObject* o = scene().CreateObject("Localization");
    o->SetActive(false);
    auto* manager = o->AddComponent<LocalizationManager>();
    manager->russianFont = "WenQuanYiMicroHei";
    manager->russianFontMultiply = fontFactor;
    o->SetActive(true);
    return manager;
  }
  // Loads a language's shipped table directly. A failed load is recorded without stopping the
  // test, and the caller then gets an empty table.
  static std::map<std::string, std::string> Table(const std::string& code) {
    std::map<std::string, std::string> table;
    std::string error;
    EXPECT_TRUE(LocalizationManager::LoadTable(LocalizationManager::TableFile(code), table, error)) << error;
    return table;
  }
};

TEST_F(LocalizationManagerTest, LanguageChoosesTableAndCulture) {
  struct Case {
    SystemLanguage language;
    const char* table;
    const char* culture;
    const char* playText;
  };
  // The three Chinese settings share one table but keep cultures of their own. A null playText
  // asks only that the text differs from the English "Play".
  const Case cases[] = {
      {SystemLanguage::Other, "en", "en", "Play"},  // e.g. Japanese
      {SystemLanguage::English, "en", "en", "Play"},
      {SystemLanguage::Chinese, "zh", "zh-CN", nullptr},
      {SystemLanguage::ChineseSimplified, "zh", "zh-CHS", nullptr},
      {SystemLanguage::ChineseTraditional, "zh", "zh-CHT", nullptr},
      {SystemLanguage::French, "fr", "fr", nullptr},
      {SystemLanguage::German, "de", "de", nullptr},
      {SystemLanguage::Italian, "it", "it", nullptr},
      {SystemLanguage::Portuguese, "pt", "pt", nullptr},
      {SystemLanguage::Russian, "ru", "ru", nullptr},
      {SystemLanguage::Spanish, "es", "es", nullptr},
  };
  for (const Case& c : cases) {
    LocalizationManager* m = Start(c.language);
    EXPECT_EQ(m->tableCode(), c.table);
    EXPECT_EQ(m->CI(), c.culture);
    EXPECT_EQ(m->size(), 227u) << c.table;
    const auto play = m->GetLocalizedText("play_text");
    // Must stop the test here, since the next lines dereference the optional.
    ASSERT_TRUE(play) << c.table;
    if (c.playText) EXPECT_EQ(*play, c.playText);
    else EXPECT_NE(*play, "Play") << c.table << " is not translated";
    // While this manager lived, the next one started would destroy itself and the loop would test
    // a dead component.
    Destroy(&m->gameObject());
  }
}

TEST_F(LocalizationManagerTest, RussianAndChineseLabelsGetTheirFontScaledHalfToEven) {
  LocalizationManager* m = Start(SystemLanguage::ChineseTraditional, 0.5f);
  EXPECT_TRUE(LocalizationManager::IsChinese());
  struct Case {
    int size, expected;
  };
  // Half of 15 is 7.5 and goes up to 8, half of 13 is 6.5 and goes down to 6, so rounding halves
  // always up or always down fails. 14 and 20 halve exactly.
  for (const Case c : {Case{15, 8}, Case{13, 6}, Case{14, 7}, Case{20, 10}}) {
    Label label;
    label.fontSize = c.size;
    m->FixLanguageFontIfNecessary(label);
    EXPECT_EQ(label.font, "WenQuanYiMicroHei");
    EXPECT_EQ(label.fontSize, c.expected) << c.size;
  }
  Destroy(&m->gameObject());

  m = Start(SystemLanguage::Russian, 1.25f);
  EXPECT_FALSE(LocalizationManager::IsChinese());
  Label russian;
  russian.fontSize = 18;  // 22.5 -> 22
  m->FixLanguageFontIfNecessary(russian);
  EXPECT_EQ(russian.font, "WenQuanYiMicroHei");
  EXPECT_EQ(russian.fontSize, 22);
  Destroy(&m->gameObject());

  // Other languages must leave the label alone; size 15 would turn into 8 if the factor were
  // applied by mistake.
  for (SystemLanguage other : {SystemLanguage::Other, SystemLanguage::German}) {
    m = Start(other, 0.5f);
    Label plain;
    plain.fontSize = 15;
    m->FixLanguageFontIfNecessary(plain);
    EXPECT_EQ(plain.font, "default");
    EXPECT_EQ(plain.fontSize, 15);
    Destroy(&m->gameObject());
  }
}

// Takes English as the reference and compares keys in both directions, so a key absent from a
// translation and one only the translation has both fail. Placeholders and separators inside some
// texts are checked too, as a translator could easily lose them.
TEST_F(LocalizationManagerTest, AllEightTablesHoldTheSame226KeysAndNoEmptyText) {
  const auto english = Table("en");
  ASSERT_EQ(english.size(), 227u);
  for (const char* code : {"pt", "fr", "es", "de", "it", "ru", "zh"}) {
    const auto table = Table(code);
    std::set<std::string> missing, extra;
    for (const auto& [key, text] : english)
      if (!table.count(key)) missing.insert(key);
    for (const auto& [key, text] : table) {
      if (!english.count(key)) extra.insert(key);
      EXPECT_FALSE(text.empty()) << code << ": " << key;
    }
    // The message is evaluated only when the check fails, so begin() is never dereferenced on an
    // empty set.
    EXPECT_TRUE(missing.empty()) << code << " lacks " << *missing.begin();
    EXPECT_TRUE(extra.empty()) << code << " has unknown " << *extra.begin();
    EXPECT_NE(table.at("card_status_text").find("[name]"), std::string::npos) << code;
    EXPECT_NE(table.at("card_status_text").find("[id]"), std::string::npos) << code;
    const std::string& hints = table.at("key_hints");
    EXPECT_EQ(std::count(hints.begin(), hints.end(), '|'), 3) << code << ": four hints";
  }
  // Exact texts show that escaped line breaks and quotes in the JSON arrive as real characters.
  EXPECT_EQ(english.at("card_status_text"), "Name: [name]\nAccess code: [key]\nJoin date: [date]\nID Number: [id]");
  EXPECT_EQ(english.at("limit_fps_warning_text"), "Use the \"High\" setting only if your device is very good.");
  EXPECT_EQ(english.at("second_player_result_1"), "Victory!\n\nYou didn't let the player escape alive.");
}

TEST_F(LocalizationManagerTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsTable) {
  LocalizationManager* first = Start(SystemLanguage::German);
  DeviceInfo::Current().SetLanguage(SystemLanguage::French);
  LocalizationManager* second = Start(SystemLanguage::French);
  // The component is asked after destroying itself, with no frame run in between.
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(LocalizationManager::Instance.Get(), first);
  EXPECT_EQ(first->tableCode(), "de");
}

TEST_F(LocalizationManagerTest, AMissingKeyIsReportedAndGivesNothing) {
  LocalizationManager* m = Start(SystemLanguage::English);
  testing::internal::CaptureStderr();
  const auto text = m->GetLocalizedText("no_such_key");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(text);
  EXPECT_NE(err.find("no_such_key"), std::string::npos) << err;
  // A failed lookup must not disturb the following ones.
  EXPECT_EQ(*m->GetLocalizedText("need_leave"), "I need to get out of here.");
}

TEST_F(LocalizationManagerTest, ABrokenTableIsRefusedWithItsPlace) {
  const std::string path = (prefsDir / "broken.json").string();
  struct Case {
    const char* text;
    const char* where;
  };
  const Case cases[] = {
      {"{\n  \"a\": \"x\",\n  \"b\": 3\n}", ":3:"},
      {"{\n  \"a\": \"x\"\n  \"b\": \"y\"\n}", ":3:"},
      {"[\"a\"]", ":1:"},
      {"{\"a\": \"x\", \"a\": \"y\"}", ":1:"},
  };
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load; each case overwrites the last.
    std::ofstream(path) << c.text;
    // The entry put in beforehand shows that a refused file neither clears the table nor adds to
    // it.
    std::map<std::string, std::string> table = {{"kept", "yes"}};
    std::string error;
    EXPECT_FALSE(LocalizationManager::LoadTable(path, table, error)) << c.text;
    EXPECT_NE(error.find(path + c.where), std::string::npos) << error;
    EXPECT_EQ(table.size(), 1u) << "nothing half-loaded";
  }
}

TEST_F(LocalizationManagerTest, ADamagedLanguageTableFallsBackToEnglish) {
  const std::filesystem::path root = prefsDir / "content";
  std::filesystem::create_directories(root / "text");
  // Copied while the content root still points at the real tables; the new root gets a good
  // English table and a French one cut off after its first key.
  std::filesystem::copy_file(std::string(SceneManager::ContentRoot()) + "/text/en.json", root / "text/en.json");
  std::ofstream(root / "text/fr.json") << "{ \"play_text\": ";
  const std::string savedRoot = SceneManager::ContentRoot();
  SceneManager::SetContentRoot(root.string());
  testing::internal::CaptureStderr();
  LocalizationManager* m = Start(SystemLanguage::French);
  const std::string err = testing::internal::GetCapturedStderr();
  // The root is shared by all tests, so it goes back as soon as the manager has loaded.
  SceneManager::SetContentRoot(savedRoot);
  EXPECT_NE(err.find("fr.json:1:"), std::string::npos) << err;
  EXPECT_EQ(m->tableCode(), "en");
  EXPECT_EQ(*m->GetLocalizedText("play_text"), "Play");
}

}  // namespace
}  // namespace lurk
