#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace lurk {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lurk-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    dir = root / "config" / "lurk";
  }
  void TearDown() override {
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
    if (fs::exists(dir)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root);
  }

  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::vector<std::string> FilesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root;
  fs::path dir;
};

TEST_F(PreferencesTest, ValuesSurviveIntoTheNextRunWithOddKeys) {
  const std::vector<std::string> keys = {
      "Played Times", "", " padded ", "say \"hi\"", "back\\slash", "line\nbreak",
      "Привет", "中文键", "emoji 🎮", "{\"ints\":1}",
  };
  {
    Preferences prefs(dir);  // the directory does not exist yet
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_TRUE(prefs.SetInt(keys[i], static_cast<std::int32_t>(i) - 3));
      EXPECT_TRUE(prefs.SetString(keys[i], "text of " + keys[i]));
    }
    EXPECT_TRUE(prefs.SetInt("min", INT32_MIN));
    EXPECT_TRUE(prefs.SetInt("max", INT32_MAX));
  }
  Preferences again(dir);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(again.GetInt(keys[i], 99), static_cast<std::int32_t>(i) - 3) << keys[i];
    EXPECT_EQ(again.GetString(keys[i], "none"), "text of " + keys[i]) << keys[i];
  }
  EXPECT_EQ(again.GetInt("min"), INT32_MIN);
  EXPECT_EQ(again.GetInt("max"), INT32_MAX);
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"prefs.json"}) << "temporary files left";
}

TEST_F(PreferencesTest, NumbersAndTextsOfOneKeyStayApart) {
  Preferences prefs(dir);
  EXPECT_FALSE(prefs.HasKey("Host Address"));
  EXPECT_EQ(prefs.GetInt("Host Address", 7), 7);
  EXPECT_EQ(prefs.GetString("Host Address", "default"), "default");

  prefs.SetString("Host Address", "my match");
  EXPECT_TRUE(prefs.HasKey("Host Address"));
  EXPECT_EQ(prefs.GetInt("Host Address", 7), 7);
  prefs.SetInt("Host Address", 3);
  EXPECT_EQ(prefs.GetString("Host Address"), "my match");
  EXPECT_EQ(prefs.GetInt("Host Address"), 3);

  prefs.SetInt("Hard Mode", 1);
  EXPECT_TRUE(prefs.DeleteKey("Host Address"));
  EXPECT_FALSE(prefs.HasKey("Host Address"));
  EXPECT_EQ(prefs.GetString("Host Address", "gone"), "gone");
  EXPECT_TRUE(Preferences(dir).HasKey("Hard Mode"));

  EXPECT_TRUE(prefs.DeleteAll());
  EXPECT_FALSE(prefs.HasKey("Hard Mode"));
  EXPECT_FALSE(Preferences(dir).HasKey("Hard Mode"));
}

TEST_F(PreferencesTest, CorruptFileIsMovedAsideReportedOnceAndDefaultsApply) {
  struct Case {
    const char* name;
    std::string text;
    const char* reported;  // a piece of the message
  };
  const Case cases[] = {
      {"truncated", "{\"ints\": {\"Played Times\": 3", "line 1"},
      {"syntax on line 3", "{\n  \"ints\": {\n    \"Played Times\" 3\n  }\n}\n", "line 3"},
      {"empty", "", "parse error"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"text where a number belongs", "{\"ints\": {\"Hard Mode\": \"1\"}}", "Hard Mode"},
      {"fraction", "{\"ints\": {\"Look Sensitivity\": 4.5}}", "Look Sensitivity"},
      {"too large", "{\"ints\": {\"Played Times\": 4294967296}}", "32-bit"},
      {"number where a text belongs", "{\"strings\": {\"Join Address\": 12}}", "Join Address"},
      {"section of the wrong type", "{\"ints\": [], \"strings\": {}}", "\"ints\""},
      {"unknown section", "{\"floats\": {}}", "floats"},
      {"bad UTF-8", "{\"strings\": {\"k\": \"\xff\xfe\"}}", "UTF-8"},
      {"a number past any float", "{\"ints\": {\"Played Times\": 9e999}}", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    WriteFile(dir / "prefs.json", c.text);

    testing::internal::CaptureStderr();
    Preferences prefs(dir);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find((dir / "prefs.json").string()), std::string::npos) << said;
    EXPECT_NE(said.find(c.reported), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    EXPECT_FALSE(prefs.HasKey("Played Times"));
    EXPECT_EQ(prefs.GetInt("Look Sensitivity", 4), 4);
    std::vector<std::string> files = FilesIn(dir);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("prefs.json.corrupt-", 0), 0u) << files[0];
    EXPECT_EQ(ReadFile(dir / files[0]), c.text) << "the broken file is kept as it was";

    testing::internal::CaptureStderr();
    EXPECT_TRUE(prefs.SetInt("Played Times", 1));
    EXPECT_EQ(Preferences(dir).GetInt("Played Times"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "reported more than once";
  }
}

TEST_F(PreferencesTest, SecondCorruptFileInTheSameSecondKeepsTheFirst) {
  WriteFile(dir / "prefs.json", "first");
  testing::internal::CaptureStderr();
  Preferences first(dir);
  WriteFile(dir / "prefs.json", "second");
  Preferences second(dir);
  testing::internal::GetCapturedStderr();
  std::vector<std::string> contents;
  for (const std::string& name : FilesIn(dir)) contents.push_back(ReadFile(dir / name));
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

// A write that fails half-way (here the file size limit, which holds even for root) must leave
// the old file whole and no temporary file behind.
TEST_F(PreferencesTest, FailedWriteKeepsTheOldFileAndReportsOnce) {
  Preferences prefs(dir);
  ASSERT_TRUE(prefs.SetString("Host Address", "old"));
  const std::string before = ReadFile(dir / "prefs.json");

  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;  // the captured stderr is a file too
  setrlimit(RLIMIT_FSIZE, &small);
  testing::internal::CaptureStderr();
  bool first = prefs.SetString("Host Address", std::string(8000, 'n'));
  bool second = prefs.SetInt("Played Times", 5);
  std::string said = testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_NE(said.find("not saved"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(ReadFile(dir / "prefs.json"), before);
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"prefs.json"});
  EXPECT_EQ(prefs.GetInt("Played Times"), 5) << "the change holds for this run";

  EXPECT_TRUE(prefs.SetInt("Played Times", 6));
  Preferences again(dir);
  EXPECT_EQ(again.GetInt("Played Times"), 6);
  EXPECT_EQ(again.GetString("Host Address"), std::string(8000, 'n'));
}

TEST_F(PreferencesTest, ReadOnlyDirectoryKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  Preferences prefs(dir);
  ASSERT_TRUE(prefs.SetInt("Played Times", 1));
  const std::string before = ReadFile(dir / "prefs.json");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prefs.SetInt("Played Times", 2));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "prefs.json"), before);
}

TEST_F(PreferencesTest, TextsThatAreNotUtf8AreRefused) {
  Preferences prefs(dir);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prefs.SetString("Join Address", "\xc3("));
  EXPECT_FALSE(prefs.SetInt("\xed\xa0\x80", 1));  // an encoded surrogate half
  EXPECT_NE(testing::internal::GetCapturedStderr().find("UTF-8"), std::string::npos);
  EXPECT_FALSE(prefs.HasKey("Join Address"));
  EXPECT_TRUE(prefs.SetString("Join Address", "ok"));
  EXPECT_EQ(Preferences(dir).GetString("Join Address"), "ok");
}

TEST_F(PreferencesTest, TemporaryFilesOfAKilledSaveAreCleanedAtStart) {
  WriteFile(dir / "prefs.json", R"({"ints": {"Level": 2}})");
  WriteFile(dir / "prefs.json.tmp-abc123", "half a save");
  WriteFile(dir / "prefs.json.tmp-now999", "a save under way");
  WriteFile(dir / "notes.txt.tmp-abc123", "not ours");
  fs::last_write_time(dir / "prefs.json.tmp-abc123", fs::file_time_type::clock::now() - std::chrono::minutes(5));
  fs::last_write_time(dir / "notes.txt.tmp-abc123", fs::file_time_type::clock::now() - std::chrono::minutes(5));
  Preferences prefs(dir);
  EXPECT_EQ(prefs.GetInt("Level"), 2);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"notes.txt.tmp-abc123", "prefs.json", "prefs.json.tmp-now999"}));
}

TEST_F(PreferencesTest, DefaultDirectoryFollowsXdgRules) {
  struct Case {
    std::map<std::string, std::string> variables;
    fs::path expected;
  };
  const Case cases[] = {
      {{{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/p"}}, "/x/cfg/lurk"},
      {{{"HOME", "/home/p"}}, "/home/p/.config/lurk"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.config/lurk"},
      {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.config/lurk"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    auto lookup = [&](const char* name) -> const char* {
      auto found = c.variables.find(name);
      return found == c.variables.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(Preferences::DefaultDirectory(lookup), c.expected);
  }
}

TEST_F(PreferencesTest, EmptyDirectoryKeepsValuesInMemoryOnly) {
  Preferences prefs{fs::path()};
  EXPECT_TRUE(prefs.SetInt("Played Times", 2));
  EXPECT_EQ(prefs.GetInt("Played Times"), 2);
  EXPECT_FALSE(fs::exists(dir));
}

}  // namespace
}  // namespace lurk
